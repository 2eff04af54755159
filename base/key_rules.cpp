/*
 * Decides whether typed PINs, passwords and login names are acceptable, and writes the second
 * certificate to a key. The PIN and password checks work out one message, where an empty one means
 * a pass, and hand it to Report, which shows it and marks the field. The two PIN checks share
 * PinMessage and differ in the length test: exact in CheckPinText, a minimum in CheckPinEdit.
 * IsSimplePasswd and IsLegalName only answer and show nothing.
 */
#include "base/key_rules.h"

#include <cstring>

#include "base/engine_objects.h"
#include "base/online_login.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/text/host_text_checks.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"

namespace base {
namespace {

constexpr int kPasswordMinimum = 8;
constexpr char kRefusedNameSigns[] = "@~`!#$%^&*()|\\{}[]:;\"'<>,/?";

// The empty text gives false, although no character fails the test.
bool AllOf(const std::string& text, bool (*test)(char)) {
  for (const char ch : text) {
    if (!test(ch)) return false;
  }
  return !text.empty();
}

bool IsDigit(char ch) { return platform::IsAsciiDigit(ch); }
bool IsLetter(char ch) { return platform::IsAsciiAlpha(ch); }

// An empty field passes here, so a caller that needs a value must test for it separately.
bool IsSkipped(const GuardField& edit) {
  return edit.value.empty() || edit.leavingThroughCancel || !edit.visible;
}

// edit is null when the text comes from no field; then only the message is shown. The focus
// request is set here but never cleared.
bool Report(const std::string& message, GuardField* edit) {
  if (message.empty()) return true;
  ShowErrorMessage(message, "");
  if (edit != nullptr) edit->focusRequested = true;
  return false;
}

// The required length follows the message code, so a length of 8 gives "QVMF006  ;8". The simple
// test is reached only by text that has the right length and consists of digits.
std::string PinMessage(const std::string& text, bool lengthOk, int length, bool checkSimple) {
  if (lengthOk && AllOf(text, IsDigit)) {
    return checkSimple && IsSimplePasswd(text) ? "QVMF007" : "";
  }
  return "QVMF006  ;" + std::to_string(length);
}

}  // namespace

// The three flags start true and each neighbouring pair can only clear them. "1111", "1234" and
// "4321" are simple; "8901" is not, because the step from 9 to 0 is not 1.
bool IsSimplePasswd(const std::string& text) {
  bool same = true, ascending = true, descending = true;
  for (size_t i = 1; i < text.size(); ++i) {
    const int previous = static_cast<signed char>(text[i - 1]);
    const int current = static_cast<signed char>(text[i]);
    same = same && current == static_cast<signed char>(text[0]);
    ascending = ascending && current == previous + 1;
    descending = descending && current == previous - 1;
  }
  return same || ascending || descending;
}

bool IsLegalName(const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto first = static_cast<unsigned char>(name[i]);
    // Both bytes of a pair are stepped over, because the second byte of a GBK character can have
    // the value of a refused sign such as "\" or "|".
    if (i + 1 < name.size() && IsGBKChar(first, static_cast<unsigned char>(name[i + 1]))) {
      ++i;
      continue;
    }
    // strchr also matches the terminating zero, so without the first test a zero byte would count
    // as a refused sign.
    if (name[i] != '\0' && std::strchr(kRefusedNameSigns, name[i]) != nullptr) return false;
  }
  return true;
}

bool CheckPinText(const std::string& text, int length, bool checkSimple) {
  if (text.empty()) return true;
  const bool lengthOk = static_cast<int>(text.size()) == length;
  return Report(PinMessage(text, lengthOk, length, checkSimple), nullptr);
}

namespace KeyHelper {

bool CheckPinEdit(GuardField& edit, int minLength, bool checkSimple) {
  if (IsSkipped(edit)) return true;
  const bool lengthOk = static_cast<int>(edit.value.size()) >= minLength;
  return Report(PinMessage(edit.value, lengthOk, minLength, checkSimple), &edit);
}

bool CheckPasswordEdit(GuardField& edit, bool checkSimple) {
  if (IsSkipped(edit)) return true;
  const std::string& text = edit.value;
  const int length = static_cast<int>(text.size());
  std::string message;
  // Exactly 8 digits or letters are still accepted: "12345678" passes unless checkSimple is set,
  // "123456789" is refused, and 7 characters fall to the next branch.
  if (length > kPasswordMinimum && (AllOf(text, IsDigit) || AllOf(text, IsLetter))) {
    message = Text936(u8"不允许8位以上纯数字或字母密码");
  } else if (length < kPasswordMinimum) {
    message = Text936(u8"密码长度至少为8位");
  } else if (checkSimple && IsSimplePasswd(text)) {
    message = "QVMF007";
  }
  return Report(message, &edit);
}

bool UpdateDoubleCert() {
  // The inserted key must be the one the user logged in with, or the certificate would be written
  // to another key.
  const std::string number = Crypt().GetKeyNo(false);
  if (number != Info().UserInfo.GetICNo()) {
    ShowErrorMessage("BAS0017", "");
    return false;
  }
  try {
    COnlineLogin::CreateCommRoute();
    WriteDoubleCertFromBank(Info().UserInfo.GetICNo());
    ShowInfoMessage("BAS0047", "");
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    return false;
  }
  if (Com().pUninitCom != nullptr) Com().pUninitCom();
  return true;
}

}  // namespace KeyHelper

}  // namespace base
