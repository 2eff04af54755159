/*
 * Turns error codes into text and shows texts in boxes with a single OK button. Both the notice
 * and the error box fill the same request and differ only in the icon. The functions for the last
 * error copy errno first and build their text from that copy.
 */
#include "framework/common/message_boxes.h"

#include <cerrno>
#include <cstring>

#include "qvplatform/literal_text.h"
#include "qvplatform/user_interface.h"

namespace {

int ShowOkBox(const std::string& text, uint64_t owner, const std::string& caption,
              platform::MessageBoxIcon icon) {
  platform::MessageBoxRequest request;
  request.text = text;
  request.caption = caption;
  request.icon = icon;
  request.buttons = platform::MessageBoxButtons::kOk;
  request.owner = owner;
  return static_cast<int>(platform::ShowMessageBox(request));
}

}  // namespace

std::string SystemErrorText(int code) {
  // An unknown code gives null here, and a std::string must not be built from null.
  const char* text = strerrordesc_np(code);
  return text != nullptr ? std::string(text) : std::string();
}

std::string GetLastErrMsg(const std::string& text) {
  // Saved before the string work below, whose allocations may change errno.
  const int code = errno;
  return text + platform::Cp936(u8"：") + SystemErrorText(code);
}

void ShowLastError(const std::string& prefix) {
  const int code = errno;
  ShowErrorBox(prefix + SystemErrorText(code), 0, "Error");
}

void ShowLastError() {
  const int code = errno;
  ShowErrorBox(SystemErrorText(code), 0, "Error");
}

int ShowInfoBox(const std::string& text, uint64_t owner, const std::string& caption) {
  return ShowOkBox(text, owner, caption, platform::MessageBoxIcon::kNone);
}

int ShowErrorBox(const std::string& text, uint64_t owner, const std::string& caption) {
  return ShowOkBox(text, owner, caption, platform::MessageBoxIcon::kError);
}
