/*
 * Queries the notice history for the current user. Both public functions run through
 * RunNoticeQuery and differ only in the constant NoticeQuery they pass. The request is checked
 * locally first, from call frequency through dates and type to the extended fields, and only then
 * sent over the shared g_QVCom. The reply's notices are unpacked into sections by type in a copy
 * of the response, which replaces the caller's response once everything has worked.
 */
#include "sdk/managers/notice_history.h"

#include "framework/bindings/t_qv_com.h"
#include "framework/config/ini_plus_copy.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/t_sys_property.h"
#include "framework/system/t_user_info.h"
#include "framework/text/date_value.h"
#include "framework/text/validators.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr int kHostFailed = -1;
constexpr int kRefused = -3;
constexpr int kLongestNumber = 18;
constexpr int kLowestRecordCount = 100;

// What tells the two functions apart.
struct NoticeQuery {
  // Names the section read from the caller's request and also the one sent to the host.
  const char* requestSection;
  const char* code;
  int mode;
  const char* replySection;
  // Switches on CheckExtendedFields.
  bool extended;
};

constexpr NoticeQuery kHistory{"QVDLRHMGX", "QVDLRHMG", 2008, "QVDLRHMGZ", false};
constexpr NoticeQuery kHistoryEx{"DCHISMSGX", "DCHISMSG", 2308, "DCHISMSGZ", true};

int Refuse(QVString& error, const QVString& text) {
  error = text;
  return kRefused;
}

// The extended function's rules for MSGNBR, LSTNBR and RECNUM; RECNUM "1000" when it is empty.
bool CheckExtendedFields(QVProperty& args, QVString& error) {
  // The comma expression stores the message id first and then yields false as the return value.
  if (StrUtil::Trim(args.GetValue("MSGNBR")).size() > kLongestNumber)
    return error = "SDK0186", false;
  if (StrUtil::Trim(args.GetValue("LSTNBR")).size() > kLongestNumber)
    return error = "SDK0187", false;
  const std::string count = StrUtil::Trim(args.GetValue("RECNUM"));
  if (count.empty()) {
    // args is the copy made in RunNoticeQuery, so the default reaches the host but not the
    // caller's request. This path returns before the system parameter is read and so works without
    // g_SysProperty.
    args["RECNUM"] = "1000";
    return true;
  }
  if (g_SysProperty == nullptr) throw TException("SDK0196");
  const TSysProperty::Record parameters = g_SysProperty->GetSysParam("QVSDK");
  const auto limit = parameters.find("MAX_HISMSG_RECNUM");
  const std::string limitText = limit != parameters.end() ? limit->second : std::string();
  const int value = StrUtil::ToInt(count);
  // With a limit of 500, "99" is too low and "501" too high, while "10000" is refused by its five
  // characters whatever the limit is.
  if (count.size() > 4 || value < kLowestRecordCount || value > StrUtil::ToInt(limitText)) {
    error = "SDK0185  ;" + limitText;
    return false;
  }
  return true;
}

// Unpacks each notice into its type's section and drops the content from the notice list.
void UnpackNotices(TQVCom& com, QVPropertyVector& notices, QVIniPlus& response) {
  // Read once for all notices. Without the run-time holder the map is empty and no notice gets a
  // flag.
  const TGlobalVar::TextMap flags =
      g_GlobalVar != nullptr ? g_GlobalVar->GetNoticeParams() : TGlobalVar::TextMap();
  for (QVProperty& notice : notices) {
    const QVString type = notice.GetValue("MSGTYP");
    const QVString number = notice.GetValue("MSGNBR");
    QVProperty fields;
    com.DataToProperty(notice.GetValue("MSGCON"), type, fields);
    const auto flag = flags.find(type);
    if (flag != flags.end()) {
      if (flag->second.find("|MIE|") != std::string::npos) fields["MIEFLG"] = "Y";
      if (flag->second.find("|IMG|") != std::string::npos) fields["IMGFLG"] = "Y";
    }
    // Set after the content is unpacked, so the type and number from the notice list replace any
    // fields of the same name in the content.
    fields["MSGTYP"] = type;
    fields["MSGNBR"] = number;
    // The section is read, extended and written back so that several notices of one type collect
    // in it. Type "ABCDEFGH" goes to section "ABCDEFGHY".
    QVPropertyVector typed = response.GetVecProperty(type + "Y");
    typed.push_back(fields);
    response.SetVecProperty(type + "Y", typed);
    // Must follow the unpacking, which needs the content. notice is a reference, so the list that
    // RunNoticeQuery stores afterwards loses the field.
    notice.erase(QVString("MSGCON"));
  }
}

int RunNoticeQuery(const NoticeQuery& query, const QVIniPlus& request, QVIniPlus& response,
                   QVString& error) {
  // An empty text means the call is allowed.
  error = CheckCallFrequency(FREQ_NOTIFY);
  if (!error.empty()) return kHostFailed;
  if (request.GetSectionSize(query.requestSection) <= 0) {
    return Refuse(error, MissingInterfaceMessage(query.requestSection));
  }
  QVProperty args = request.GetProperty(query.requestSection, 0);
  if (!CheckNoticeDateRange(args.GetValue("BGNDAT"), args.GetValue("ENDDAT"), error))
    return kRefused;
  const std::string type = StrUtil::Trim(args.GetValue("MSGTYP"));
  if (!type.empty() && type.size() != 8) return Refuse(error, "SDKS001");
  if (query.extended && !CheckExtendedFields(args, error)) return kRefused;
  // Replaces any USRNBR the caller put into the request, so the query is sent under the current
  // user's number.
  args["USRNBR"] = TUserInfo().GetUserNo();

  if (g_QVCom == nullptr) throw TException("SDK0191");
  TQVCom& com = *g_QVCom;
  TIniPlus hostRequest;
  TIniPlus::Record record(args.begin(), args.end());
  hostRequest.PutProperty(query.requestSection, record, 0);
  TIniPlus reply;
  // Only a TException from the exchange itself becomes -1; those thrown elsewhere, such as for a
  // missing g_QVCom, pass on to the caller.
  try {
    com.Comm(query.mode, query.code, hostRequest, reply);
  } catch (const TException& e) {
    error = e.GetMessage();
    return kHostFailed;
  }
  QVIniPlus packet;
  CopyTIniPlusToPacket(reply, packet);
  QVPropertyVector notices = packet.GetVecProperty(query.replySection);
  // Unpacking works on this copy, so an exception halfway through leaves no partly filled response
  // behind.
  QVIniPlus answer = response;
  UnpackNotices(com, notices, answer);
  answer.SetVecProperty(query.replySection, notices);
  response = answer;
  StampCallFrequency(FREQ_NOTIFY);
  return 0;
}

}  // namespace

// Both texts are tested as dates before they are converted, and the begin date's error is reported
// first.
bool CheckNoticeDateRange(const QVString& begin, const QVString& end, QVString& error) {
  if (!IsDate(begin)) return error = "SDK0143", false;
  if (!IsDate(end)) return error = "SDK0144", false;
  const TDateTime b = DateStrToDateTime(begin);
  const TDateTime e = DateStrToDateTime(end);
  if (b > e) return error = "SDK0145", false;
  // The last allowed day is begin plus 100: from 20240101 an end of 20240410 passes and 20240411
  // is refused. Equal dates pass.
  if (b + kNoticeSpanDays < e) {
    error = "SDK0146  ;" + StrUtil::ToString(kNoticeSpanDays);
    return false;
  }
  return true;
}

int GetHisNotice(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunNoticeQuery(kHistory, request, response, error);
}

int GetHisNoticeEX(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunNoticeQuery(kHistoryEx, request, response, error);
}
