/*
 * Shows the certificate in three places: a summary, a list of fields and the full text of the
 * selected field. InitForm checks that the key is the expected one and calls BuildCertView, which
 * reads the fields through Crypt() and fills the summary, the list and DetailMap.
 * DetailLviewSelectItem then looks the selected caption up in DetailMap, so the map's keys and the
 * list's captions have to be the same localised labels. A download of new certificates runs
 * BuildCertView again.
 */
#include "base/dialogs/cert_view_form.h"

#include <utility>

#include "base/base_module.h"
#include "base/config_dialogs.h"
#include "base/dialog_utilities.h"
#include "base/engine_objects.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/common/message_boxes.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/text/amount_text.h"
#include "framework/types/base64.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace base {
namespace {

constexpr size_t kExtensionHeader = 6;
constexpr size_t kExtensionMinimumText = 7;
constexpr char kSeparatorLine[] = " ----------------------------------";

// The order matters: it is the order of the lines shown, and CN has to stay first because NameOf
// starts its text there.
const char* const kNameParts[] = {"CN", "OU", "O", "L", "ST", "C"};
const char* const kDateParts[] = {"year", "month", "day", "hour", "minute", "second"};

std::string Label(const char* id) { return LocalizeMessage(id, true); }

std::string Field(const char* field, const char* part = "") {
  return Crypt().GetCertField(field, part);
}

// year-month-day hour:minute:second, each part as the library gives it.
std::string DateText(const char* field) {
  // Each joint goes before the part of the same index, which gives "2024-03-15 10:20:30". The
  // parts are not padded, so a month delivered as "3" stays "3".
  const char* const joints[] = {"", "-", "-", " ", ":", ":"};
  std::string text;
  for (size_t i = 0; i < std::size(kDateParts); ++i)
    text += joints[i] + Field(field, kDateParts[i]);
  return text;
}

struct DistinguishedName {
  std::vector<std::string> lines;  // "CN = ..." ... "C = ...", always six
  std::string text;                // the non-empty parts joined by ","
  std::string commonName;
};

// Builds both forms in one pass. With CN "A", no OU and O "B", lines still holds all six entries,
// with "OU = " among them, while text is "A,B".
DistinguishedName NameOf(const char* field) {
  DistinguishedName name;
  for (const char* part : kNameParts) {
    const std::string value = Field(field, part);
    name.lines.push_back(std::string(part) + " = " + value);
    if (value.empty()) continue;
    if (std::string(part) == "CN") {
      name.commonName = value;
      // Assigns where the other parts append, so a part handled before CN would be lost.
      name.text = value;
    } else {
      name.text += "," + value;
    }
  }
  return name;
}

}  // namespace

// A blank follows every fourth character, so "30820122" becomes "3082 0122 ". Trim takes off the
// last blank, which appears whenever the length is a multiple of four.
std::string GroupedHex(const std::string& bytes) {
  const std::string hex = String2BCD(bytes);
  std::string grouped;
  for (size_t i = 0; i < hex.size(); ++i) {
    grouped += hex[i];
    if (i % 4 == 3) grouped += ' ';
  }
  return StrUtil::Trim(grouped);
}

// Judges by the leading bytes and does not parse the key. 0x30 opens a DER sequence, whose next
// byte tells whether one (0x81) or two (0x82) length bytes follow, so the RSA size is inferred
// from the length of the encoding. Any other second byte gives an empty name.
std::string KeyAlgorithmName(const std::string& publicKey) {
  if (publicKey.empty()) return platform::Cp936(u8"未知");
  const auto first = static_cast<unsigned char>(publicKey[0]);
  if (first == 0x04) return "SM2";
  if (first != 0x30) return platform::Cp936(u8"未知");
  // A key of one byte yields 0 here and so ends with the empty name. The cast is needed because
  // 0x82 in a signed char is -126 and would match nothing.
  const auto second = publicKey.size() > 1 ? static_cast<unsigned char>(publicKey[1]) : 0;
  if (second == 0x82) return "RSA (2048 Bits)";
  if (second == 0x81) return "RSA (1024 Bits)";
  return std::string();
}

std::string BankExtensionValue(const std::string& extension) {
  if (extension.size() < kExtensionMinimumText) return std::string();
  const std::string decoded = Base64::Decode(extension);
  // With fewer than six bytes substr would throw, and with exactly six there is no value left.
  if (decoded.size() <= kExtensionHeader) return std::string();
  const std::string value = decoded.substr(kExtensionHeader);
  // Cuts at the first zero byte. Without one, find gives npos and the whole rest is kept.
  return value.substr(0, value.find('\0'));
}

// Without key buttons the form only displays: renewal, download and status query are hidden, and
// their handlers cannot be reached by a click.
TCertViewFrm::TCertViewFrm(forms::FormView& view, uint64_t owner, bool withKeyButtons)
    : forms::FormLogic(view, owner) {
  if (withKeyButtons) return;
  for (const char* button : {"RenewBtn", "DownloadBtn", "StatusBtn"}) {
    view_.SetVisible(button, false);
  }
}

TCertViewFrm::~TCertViewFrm() { DetailMap.clear(); }

// A wrong key or a failed read closes the form after the message, so it does not stay open empty.
void TCertViewFrm::InitForm() {
  try {
    if (Crypt().GetKeyNo(false) != Info().UserInfo.GetICNo()) {
      throw TException(MessageWithCode("BAS0017"));
    }
    BuildCertView();
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    Close();
  }
}

// Reads the certificate afresh at each call. An empty version is taken as no readable certificate.
// The stored version counts from zero, so "2" is shown as "V3".
void TCertViewFrm::BuildCertView() {
  const std::string version = Field("version");
  if (version.empty()) throw TException(MessageWithCode("BAS0018"));
  // Everything is read before the view changes, so that a failed read leaves it as it was.
  const std::string versionText = "V" + std::to_string(StrUtil::ToInt(version) + 1);
  const std::string serial = GroupedHex(Field("serialNumber"));
  const std::string validFrom = DateText("beginDate");
  const std::string validUntil = DateText("endDate");
  const std::string publicKey = GroupedHex(Field("publicKey"));
  const DistinguishedName issuer = NameOf("issuer");
  const DistinguishedName subject = NameOf("subject");
  const std::string extension = BankExtensionValue(Field("bankExtension"));
  // Taken from the certificate in the user information, whereas the fields above come from the
  // crypt library.
  const std::string algorithm = KeyAlgorithmName(Crypt().MyPublicKey(Info().UserInfo.GetCert()));

  // The entries go into a copy that replaces the map only when complete, so an exception on the
  // way leaves the old details whole. Labels already present are overwritten, not doubled.
  std::map<std::string, std::vector<std::string>> details = DetailMap;
  details[Label("BAS0025")] = {versionText};
  details[Label("BAS0026")] = {serial};
  details[Label("BAS0029")] = {validFrom};
  details[Label("BAS0030")] = {validUntil};
  details[Label("BAS0032")] = {publicKey};
  details[Label("BAS0027")] = issuer.lines;
  details[Label("BAS0031")] = subject.lines;
  details[Label("BAS0028")] = {extension};
  DetailMap = std::move(details);

  const std::string lineEnd = "\r\n";
  view_.SetItems(
      "NormalMo",
      {Label("BAS0019") + lineEnd, kSeparatorLine, Label("BAS0020") + subject.commonName + lineEnd,
       Label("BAS0021") + issuer.commonName + lineEnd, Label("BAS0022") + validFrom + lineEnd,
       Label("BAS0023") + validUntil + lineEnd, Label("BAS0024")});

  // The list shows the short form of what DetailMap holds in full: names as one joined text
  // instead of six lines, and for BAS0032 the algorithm instead of the key's digits.
  const std::pair<const char*, std::string> rows[] = {
      {"BAS0025", versionText},  {"BAS0026", serial},    {"BAS0027", issuer.text},
      {"BAS0028", extension},    {"BAS0029", validFrom}, {"BAS0030", validUntil},
      {"BAS0031", subject.text}, {"BAS0032", algorithm}};
  std::vector<forms::ListViewRow> list;
  // Label has localised the captions already, so translate is false; true would convert some cells
  // a second time.
  for (const auto& [id, value] : rows) AddListViewRow({Label(id), value}, list, false);
  view_.SetRows("DetailLview", list);
}

void TCertViewFrm::DetailLviewSelectItem(const std::string& item, bool selected) {
  // Cleared first, so losing the selection, or selecting an item without details, leaves the box
  // empty.
  view_.SetItems("DetailMo", {});
  if (!selected) return;
  const auto found = DetailMap.find(item);
  if (found != DetailMap.end()) view_.SetItems("DetailMo", found->second);
}

void TCertViewFrm::btnCertMgrClick() {
  // The launcher writes through WriteMessage, which counts on 256 bytes. Zeroed, the buffer is a
  // valid empty text even if nothing is written.
  char error[256] = {};
  const int result = OpenKeyPinDialog(error);
  // The user's own cancel needs no box; any other failure's text is in the installation's
  // language already, and is shown as it is (localised again, it would be converted twice).
  if (result != kResultOk && result != kResultCancelled) ShowErrorBox(std::string(error), 0, "");
}

}  // namespace base
