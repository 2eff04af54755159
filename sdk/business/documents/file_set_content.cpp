// SDKHUNEWCON and SDKHUUPDCON: the content of one file sent to an attachment file set, new or as
// an update. Both run the same steps: the header record is checked and completed, the data and
// control records move to the host sections, the packet goes to the host, and the response gets
// the header back with FILSET advanced by the bytes sent. They differ only in the names, the
// texts of some checks and the update's two marks (the table Kind).
#include <array>
#include <string>

#include "framework/system/t_user_info.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/str_util.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/documents/direct_exchange.h"
#include "sdk/business/documents/file_set_sections.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using platform::Cp936;

constexpr int kFileSetMode = 2031;
constexpr int kMostDataRecords = 450;

struct FieldRule {
  const char* name;
  size_t minimum;  // 1: the field must not be empty
  size_t maximum;
  std::string message;
};

struct Kind {
  const char* header;
  const char* transaction;
  std::array<FieldRule, 8> rules;  // in the order they are checked
  std::string countMessage;
  bool marksUpdate;  // OPRCOD and UPDFLG "A"
};

const Kind& NewContent() {
  static const Kind kind{"HUNEWCONY1",
                         "HUNEWCON",
                         {{{"FILNAM", 1, 255, Cp936(u8"字段FILNAM错误为空. ")},
                           {"FILTYP", 1, 10, Cp936(u8"字段FILTYP错误. ")},
                           {"SETFID", 1, 40, Cp936(u8"字段SETFID错误. ")},
                           {"FILEID", 1, 40, Cp936(u8"字段FILEID错误. ")},
                           {"FILLEN", 1, 9, Cp936(u8"字段FILLEN错误为空. ")},
                           {"FILSET", 0, 9, Cp936(u8"字段FILSET错误. ")},
                           {"PISNBR", 0, 4, Cp936(u8"字段PISNBR超长. ")},
                           {"PISTYP", 0, 1, Cp936(u8"字段PISTYP超长. ")}}},
                         Cp936(u8"数据接口IMGDTAINPUT可以传1 - 450个，超过请检查。"),
                         false};
  return kind;
}

const Kind& UpdateContent() {
  static const Kind kind = [] {
    Kind update = NewContent();
    update.header = "HUUPDCONY1";
    update.transaction = "HUUPDCON";
    update.rules[0].message = Cp936(u8"字段FILNAM错误. ");
    update.rules[2].message = Cp936(u8"字段SETFID错误为空. ");
    update.rules[3].message = Cp936(u8"字段FILEID错误为空. ");
    update.rules[4].message = Cp936(u8"字段FILLEN错误. ");
    update.countMessage = Cp936(u8"数据接口可以传1-450，超过请检查。");
    update.marksUpdate = true;
    return update;
  }();
  return kind;
}

// Checks the header's fields (adding absent ones empty) and completes it; the first failing
// check's text, empty when all pass.
QVString CompleteHeader(const Kind& kind, QVProperty& header) {
  for (const FieldRule& rule : kind.rules) {
    if (!documents::LengthWithin(header[rule.name], rule.minimum, rule.maximum)) {
      return rule.message;
    }
  }
  const auto defaultTo = [&header](const char* name, const char* value) {
    if (header[name].empty()) header[name] = value;
  };
  defaultTo("FILSET", "0");
  defaultTo("SETFLG", "M");
  defaultTo("ZIPFLG", "N");
  defaultTo("CODFLG", "N");
  defaultTo("CTLFLG", "Y");
  header["DELDAT"] = documents::ServerDate();
  header["BBKNBR"] = "999";
  header["USRNBR"] = TUserInfo().GetUserNo();
  header["DELTYP"] = "0";
  header["MAGTYP"] = "14";
  if (kind.marksUpdate) {
    header["OPRCOD"] = "A";
    header["UPDFLG"] = "A";
  }
  return {};
}

int SendContent(const Kind& kind, const QVIniPlus& callerRequest, QVIniPlus& response,
                QVString& error) {
  if (!CheckInterfaces(callerRequest, kind.header, error)) return -3;
  QVProperty header = callerRequest.GetProperty(kind.header, 0);
  if (QVString fault = CompleteHeader(kind, header); !fault.empty()) {
    error = fault;
    return -3;
  }
  QVIniPlus request = callerRequest;
  request.PutProperty(kind.header, header, 0);

  const int count = request.GetSectionSize(documents::kImageDataInput);
  if (count < 1 || count > kMostDataRecords) {
    error = kind.countMessage;
    return -3;
  }
  QVPropertyVector data;
  int total = 0;
  for (int i = 0; i < count; ++i) {
    QVProperty record = request.GetProperty(documents::kImageDataInput, i);
    const QVString piece = record.GetValue("YDOCDTA");
    if (piece.empty()) {
      error = Cp936(u8"YDOCDTA 字段长度不能为0.");
      return -3;
    }
    total += static_cast<int>(piece.size());
    data.push_back(record);
  }
  request.AddRecords(documents::kImageData, data);
  request.DeleteSection(documents::kImageDataInput);

  const QVProperty control = request.GetProperty(documents::kImageControlInput, 0);
  const QVString length = control.GetValue("YDOCLEN");
  if (length.empty()) {
    error = Cp936(u8"字段YDOCLEN错误为空. ");
    return -3;
  }
  if (StrUtil::ToInt(length) != total) {
    error = Cp936(u8"字段YDOCLEN长度与输入数据长度不匹配. ") + StrUtil::ToString(total);
    return -3;
  }
  request.PutProperty(documents::kImageControl, control, 0);
  request.DeleteSection(documents::kImageControlInput);

  if (!documents::ExchangeDirect(kFileSetMode, kind.transaction, request, response, error)) {
    return -1;
  }
  if (response.GetSectionSize(kContinuationSection) > 0)
    response.DeleteSection(kContinuationSection);
  // Three bytes of the file for every four characters of Base64 text.
  header["FILSET"] = StrUtil::ToString(StrUtil::ToInt(header["FILSET"]) + (total / 4) * 3);
  response.PutProperty(kind.header, header, 0);
  return 0;
}

}  // namespace

int AccMgr::NewFileSetContent(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return SendContent(NewContent(), request, response, error);
}

int AccMgr::UpdateFileSetContent(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return SendContent(UpdateContent(), request, response, error);
}
