// HUNEWSETEX and HUNEWSETEXUPD: an attachment file set with its image control and data records.
// The set record is completed with its fixed values, the image records move to the host
// sections, the user's permission is asked (NTECOAUT), the packet goes to the host (HUNEWSET for a
// new set, HUSETUPD for an existing one) and the image notice (NTECOIMG) closes the operation.
#include "framework/system/t_user_info.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/documents/direct_exchange.h"
#include "sdk/business/documents/file_set_sections.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using documents::LengthWithin;
using platform::Cp936;

constexpr char kSetSection[] = "HUNEWSETX";
constexpr char kUpdateSetSection[] = "HUIMGUPDX";
constexpr int kMostImageRecords = 651;
constexpr int kSideCallMode = 2002;
constexpr int kMainCallMode = 2010;

// The request of a side transaction: the caller's INFO record naming the transaction, the
// business mode record and the transaction's own record.
QVIniPlus SideRequest(const QVIniPlus& request, const QVString& code, const QVString& busmod,
                      const QVString& section, const QVProperty& record) {
  QVIniPlus side;
  QVProperty info = request.GetProperty("INFO", 0);
  info["FUNNAM"] = code;
  side.PutProperty("INFO", info, 0);
  QVProperty mode;
  mode["BUSCOD"] = "N36110";
  mode["BUSMOD"] = busmod;
  side.PutProperty("NTBUSMODY", mode, 0);
  side.PutProperty(section, record, 0);
  return side;
}

// The set record with the values the operation always sets, whatever the caller gave.
void CompleteSetRecord(QVProperty& set) {
  set["GRPNBR"] = "0001";
  set["BBKNBR"] = "999";
  set["DELTYP"] = "0";
  set["DELDAT"] = documents::ServerDate();
  set["SETFLG"] = "M";
  set["USRNBR"] = TUserInfo().GetUserNo();
  set["ZIPFLG"] = "N";
  set["CODFLG"] = "N";
  set["CTLFLG"] = "Y";
  set["MAGTYP"] = "14";
  set["FILNAM"] = documents::ServerTime();
}

// The first failing check of the set record's own fields; empty when all pass.
QVString SetRecordFault(const QVProperty& set) {
  if (!LengthWithin(set.GetValue("BUSMOD"), 1, 5)) return Cp936(u8"业务模式字段BUSMOD输入有误。");
  if (!LengthWithin(set.GetValue("YURREF"), 1, 30))
    return Cp936(u8"业务参考号字段YURREF输入有误。");
  if (set.GetValue("OPRTYP").size() != 3) return Cp936(u8"操作类型字段OPRTYP输入有误。");
  return {};
}

}  // namespace

int AccMgr::NewFileSetEx(const QVIniPlus& callerRequest, QVIniPlus& response, QVString& error,
                         bool update) {
  QVIniPlus request = callerRequest;
  if (!CheckInterfaces(request, kSetSection, error)) return -3;
  QVProperty set = request.GetProperty(kSetSection, 0);
  CompleteSetRecord(set);
  if (QVString fault = SetRecordFault(set); !fault.empty()) {
    error = fault;
    return -3;
  }
  const QVString busmod = set.GetValue("BUSMOD");
  QVString setId;
  if (update) {
    set["OPRCOD"] = "A";
    setId = set.GetValue("SETFID");
    if (!LengthWithin(setId, 1, 40)) {
      error = Cp936(u8"文件套号SETFID输入有误。");
      return -3;
    }
    request.PutProperty(kUpdateSetSection, set, 0);
    request.DeleteSection(kSetSection);
  } else {
    set["SETFID"] = "";
    request.PutProperty(kSetSection, set, 0);
  }

  if (!CheckInterfaces(request, documents::kImageControlInput, error)) return -3;
  QVProperty control = request.GetProperty(documents::kImageControlInput, 0);
  control["YOFFCNT"] = "0";
  control["YOFFSET"] = "0";
  request.PutProperty(documents::kImageControl, control, 0);
  request.DeleteSection(documents::kImageControlInput);

  if (!CheckInterfaces(request, documents::kImageDataInput, error)) return -3;
  if (request.GetSectionSize(documents::kImageDataInput) > kMostImageRecords) {
    error = Cp936(u8"数据接口最大可以传651个，超过请调用添加接口。");
    return -3;
  }
  for (int i = 0; i < request.GetSectionSize(documents::kImageDataInput); ++i) {
    request.PutProperty(documents::kImageData, request.GetProperty(documents::kImageDataInput, i),
                        i);
  }
  request.DeleteSection(documents::kImageDataInput);

  QVProperty check;
  check["CHKTYP"] = "IMG";
  check["ACCNBR"] = "";
  QVIniPlus sideReply;
  if (!documents::ExchangeDirect(kSideCallMode, "NTECOAUT",
                                 SideRequest(request, "NTECOAUT", busmod, "NTECOAUTX1", check),
                                 sideReply, error)) {
    return -1;
  }
  if (sideReply.GetField("NTECOAUTZ1", "AUTFLG", 0) != "Y") {
    error = Cp936(u8"权限检查不通过！");
    return -9;
  }

  if (!documents::ExchangeDirect(kMainCallMode, update ? "HUSETUPD" : "HUNEWSET", request, response,
                                 error)) {
    return -1;
  }

  QVProperty notice;
  notice["OPRTYP"] = set.GetValue("OPRTYP");
  notice["ATHSET"] = update ? setId : response.GetField("HUNEWSETZ", "SETFID", 0);
  notice["YURREF"] = set.GetValue("YURREF");
  notice["UPLTYP"] = update ? "A" : "I";
  if (!documents::ExchangeDirect(kSideCallMode, "NTECOIMG",
                                 SideRequest(request, "NTECOIMG", busmod, "NTECOIMGX1", notice),
                                 sideReply, error)) {
    return -1;
  }
  return 0;
}
