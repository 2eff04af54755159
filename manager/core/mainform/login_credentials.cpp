/*
 * Splits a text into a login name and password and hands them on for a single login. Headless
 * dialogs receive them directly. Otherwise they wait in one mutex-guarded slot, where a newer pair
 * replaces an untaken one and taking empties it.
 */
#include "manager/core/mainform/login_credentials.h"

#include <memory>
#include <mutex>
#include <string_view>

#include "qvplatform/login_dialogs.h"

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::optional<LoginCredentials>& Pending() {
  static std::optional<LoginCredentials> pending;
  return pending;
}

// Leaves at on the next line's start: "ab\r\ncd" gives "ab" with at 4, then "cd".
std::string Line(std::string_view text, size_t& at) {
  const size_t end = text.find('\n', at);
  std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
  at = end == std::string_view::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

void WipeText(std::string& text) {
  // Volatile writes keep the compiler from dropping the zeros as dead stores.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = '\0';
  text.clear();
}

void SetPendingLoginCredentials(LoginCredentials credentials) {
  std::lock_guard<std::mutex> guard(Lock());
  // Assignment alone could leave the old password's bytes in memory.
  if (Pending().has_value()) WipeText(Pending()->password);
  Pending() = std::move(credentials);
}

std::optional<LoginCredentials> TakePendingLoginCredentials() {
  std::lock_guard<std::mutex> guard(Lock());
  std::optional<LoginCredentials> taken = std::move(Pending());
  // A moved-from optional still holds a value, so the reset is what empties the slot.
  Pending().reset();
  return taken;
}

void HandLoginCredentials(LoginCredentials credentials) {
  const auto headless =
      std::dynamic_pointer_cast<platform::HeadlessLoginDialogs>(platform::InstalledLoginDialogs());
  if (!headless) {
    SetPendingLoginCredentials(std::move(credentials));
    return;
  }
  platform::OnlineLoginAnswer answer;
  answer.login_name = credentials.login_name;
  answer.password = credentials.password;
  headless->HandOnlineLogin(std::move(answer));
  WipeText(credentials.password);
}

std::optional<LoginCredentials> ParseLoginCredentials(const std::string& text) {
  size_t at = 0;
  LoginCredentials credentials;
  credentials.login_name = Line(text, at);
  credentials.password = Line(text, at);
  // For "user\n" the second call starts at the text's end and yields an empty password, hence
  // nullopt.
  if (credentials.login_name.empty() || credentials.password.empty()) {
    WipeText(credentials.password);
    return std::nullopt;
  }
  return credentials;
}
