/*
 * Fetches the user's new notices from the host, turns them into one text with a line per notice,
 * and acknowledges them in a separate step. QueryNewNotices returns a hand-over that the caller
 * keeps while it delivers the text and then passes to ConfirmNoticeHandOver, which sends the
 * acknowledgement. Both exchanges go to the same service with the same basic request and differ in
 * the serial number and the operation field.
 */
#include "sdk/business/legacy/notices.h"

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini_plus.h"
#include "framework/log/framework_log.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/system/t_user_info.h"
#include "framework/types/qv_property.h"
#include "sdk/business/legacy/legacy_services.h"
#include "sdk/hostcall/global_var.h"

namespace {

constexpr char kNoticeService[] = "NTNFISQRZ";
constexpr char kNoticeSection[] = "NTNFIDTAZ";
constexpr char kMaximumSection[] = "NTNFIMAXZ";
constexpr char kFromTheStart[] = "000000000000000000";
constexpr char kMieMarker[] = "|MIE|";
constexpr char kImgMarker[] = "|IMG|";

bool IsBuiltInCode(const std::string& code) {
  return code == kNoticeCreditCode || code == kNoticeDebitCode || code == kNoticeDirectPayCode;
}

// Without the module's global object the map is empty, and then only the built-in codes are
// delivered.
TGlobalVar::TextMap NoticeConfiguration() {
  return g_GlobalVar != nullptr ? g_GlobalVar->GetNoticeParams() : TGlobalVar::TextMap();
}

TIniPlus ServiceRequest(const std::string& serial) {
  TIniPlus request;
  request.PutField(kNoticeService, "USRNBR", TUserInfo().GetUserNo(), 0);
  request.PutField(kNoticeService, "SQRNBR", serial, 0);
  request.PutField(kNoticeService, "RSV20Z", TBaseInfo().GetServerTime().GetDateTime(), 0);
  return request;
}

// The filter has to come last: it cuts the record down to its format, so texts and amounts must be
// in place before it. It also decides whether fields set by the caller, such as MSGTYP or MIEFLG,
// survive.
void CompleteBuiltIn(const std::string& code, QVProperty& record) {
  TSysProperty& properties = legacy::SysProperties();
  record["C_CCYNBR"] = properties.GetC_CcyNbr(record["CCYNBR"]);
  record["C_BBKNBR"] = properties.GetC_BbkNbr(record["BBKNBR"]);
  record["C_RTNFLG"] = properties.GetC_RtnFlg(record["RTNFLG"]);
  record["C_GSBBBK"] = properties.GetC_BbkNbr(record["GSBBBK"]);
  if (code == kNoticeDirectPayCode) {
    // Direct pay notices carry amount and account under other names; their amount keeps its sign
    // and AMTCDR is not set.
    record["TRSAMT"] = record["ENDAMT"];
    record["ACCNBR"] = record["KEYVAL"];
  } else {
    QVString& amount = record["TRSAMT"];
    // The sign moves into AMTCDR: "-125.00" becomes "125.00" with D, and an amount without a minus
    // stays as it is with C.
    const size_t minus = amount.find('-');
    if (minus != std::string::npos) {
      amount = amount.substr(minus + 1);
      record["AMTCDR"] = "D";
    } else {
      record["AMTCDR"] = "C";
    }
  }
  // Code NCCRTTRS, for example, selects the format SDK_CRTTRS.
  legacy::FilterByFinanceFormat(record, "SDK_" + code.substr(2));
}

}  // namespace

NoticeHandOver QueryNewNotices(QVString& text) {
  TIniPlus request = ServiceRequest(kFromTheStart);
  TIniPlus reply;
  legacy::HostLink().Comm(kLegacyNoticeMode, kNoticeService, request, reply);

  const TGlobalVar::TextMap configuration = NoticeConfiguration();
  NoticeHandOver handOver;
  // Collected locally, so an exception while decoding a later notice leaves the caller's text
  // unchanged and returns nothing to acknowledge.
  std::string output;
  const int count = reply.GetSectionSize(kNoticeSection);
  for (int i = 0; i < count; ++i) {
    const std::string serial = reply.GetField(kNoticeSection, "SQRNBR", i);
    const std::string code = reply.GetField(kNoticeSection, "NTFCOD", i);
    const auto configured = configuration.find(code);
    if (!IsBuiltInCode(code) && configured == configuration.end()) {
      LogInfo("Dropped a notice of unknown code " + code + ", serial " + serial);
      continue;
    }
    QVProperty record;
    legacy::HostLink().DataToProperty(reply.GetField(kNoticeSection, "NTFDTA", i), code, record);
    // A built-in code may be configured as well; its entry then only contributes the two flags.
    const std::string value = configured == configuration.end() ? "" : configured->second;
    if (value.find(kMieMarker) != std::string::npos) record["MIEFLG"] = "Y";
    if (value.find(kImgMarker) != std::string::npos) record["IMGFLG"] = "Y";
    record["MSGTYP"] = code;
    record["MSGNBR"] = serial;
    if (IsBuiltInCode(code)) CompleteBuiltIn(code, record);
    output += record.ToString(" ;", false, true) + "\r\n";
    handOver.delivered.push_back(serial);
  }
  if (count == 0) return handOver;
  text = output;
  // Also set when every notice was dropped: the text is then empty, but the acknowledgement is
  // still due, or the host would keep those notices as new.
  handOver.pending = true;
  handOver.acknowledgeUpTo = reply.GetField(kMaximumSection, "SQRNBR", 0);
  return handOver;
}

void ConfirmNoticeHandOver(const NoticeHandOver& handOver) {
  if (handOver.pending) AckNotices(handOver.acknowledgeUpTo);
}

// The reply is not read; a failed acknowledgement shows only as an exception from the exchange.
void AckNotices(const QVString& serial) {
  TIniPlus request = ServiceRequest(serial);
  request.PutField(kNoticeService, "OPRTYP", "ACK", 0);
  TIniPlus reply;
  legacy::HostLink().Comm(kLegacyNoticeMode, kNoticeService, request, reply);
}
