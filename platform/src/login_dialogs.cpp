/*
 * Answers login questions from queues filled beforehand, one queue for each kind of answer, with a
 * plain count for account confirmations. One mutex per object guards them, and a question with
 * nothing waiting gets nullopt or false at once instead of blocking. A process-wide pointer under
 * its own lock names the dialogs in use, headless ones until others are installed.
 */
#include "qvplatform/login_dialogs.h"

#include <utility>

namespace platform {

LoginDialogs::LoginDialogs() = default;
LoginDialogs::~LoginDialogs() = default;

std::optional<KeyRegistrationAnswer> LoginDialogs::AskKeyRegistration(
    const KeyRegistrationPrompt&) {
  return std::nullopt;
}

bool LoginDialogs::HoldsAnswer(LoginDialogKind) { return false; }

HeadlessLoginDialogs::HeadlessLoginDialogs() = default;
HeadlessLoginDialogs::~HeadlessLoginDialogs() = default;

// Takes the lock itself, so no caller may hold mutex_. Answers leave in the order they were handed
// in: after A and B, three calls give A, B and nullopt.
template <typename T>
std::optional<T> HeadlessLoginDialogs::Take(std::deque<T>& queue) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (queue.empty()) return std::nullopt;
  T answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

void HeadlessLoginDialogs::HandOnlineLogin(OnlineLoginAnswer answer) {
  std::lock_guard<std::mutex> guard(mutex_);
  logins_.push_back(std::move(answer));
}

void HeadlessLoginDialogs::HandKeyPin(std::string pin) {
  std::lock_guard<std::mutex> guard(mutex_);
  pins_.push_back(std::move(pin));
}

void HeadlessLoginDialogs::HandPasswordChange(PasswordChangeAnswer answer) {
  std::lock_guard<std::mutex> guard(mutex_);
  password_changes_.push_back(std::move(answer));
}

void HeadlessLoginDialogs::HandServerChoice(std::string name) {
  std::lock_guard<std::mutex> guard(mutex_);
  servers_.push_back(std::move(name));
}

void HeadlessLoginDialogs::HandAccountConfirmation() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++confirmations_;
}

void HeadlessLoginDialogs::Clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  logins_.clear();
  pins_.clear();
  password_changes_.clear();
  servers_.clear();
  confirmations_ = 0;
}

std::optional<OnlineLoginAnswer> HeadlessLoginDialogs::AskOnlineLogin(const OnlineLoginPrompt&) {
  return Take(logins_);
}

std::optional<std::string> HeadlessLoginDialogs::AskKeyPin(const KeyPinPrompt&) {
  return Take(pins_);
}

std::optional<PasswordChangeAnswer> HeadlessLoginDialogs::AskPasswordChange(
    const PasswordChangePrompt&) {
  return Take(password_changes_);
}

std::optional<std::string> HeadlessLoginDialogs::AskServerChoice(const ServerChoicePrompt&) {
  return Take(servers_);
}

// Which dialog is asked for makes no difference: one confirmation serves whichever runs next.
// After two confirmations, two runs return true and the third false.
bool HeadlessLoginDialogs::RunAccountDialog(AccountDialog, uint64_t) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (confirmations_ == 0) return false;
  --confirmations_;
  return true;
}

// Only looks, taking nothing; another thread may take the answer before the caller asks for it.
bool HeadlessLoginDialogs::HoldsAnswer(LoginDialogKind kind) {
  std::lock_guard<std::mutex> guard(mutex_);
  switch (kind) {
    case LoginDialogKind::kOnlineLogin:
      return !logins_.empty();
    case LoginDialogKind::kKeyPin:
      return !pins_.empty();
    case LoginDialogKind::kPasswordChange:
      return !password_changes_.empty();
    case LoginDialogKind::kServerChoice:
      return !servers_.empty();
    case LoginDialogKind::kAccountDialog:
      return confirmations_ > 0;
  }
  return false;
}

namespace {

std::mutex& InstalledMutex() {
  static std::mutex mutex;
  return mutex;
}

// Gives a reference to the shared pointer itself, so InstalledMutex must be held while it is used.
std::shared_ptr<LoginDialogs>& Installed() {
  static std::shared_ptr<LoginDialogs> installed = std::make_shared<HeadlessLoginDialogs>();
  return installed;
}

}  // namespace

std::shared_ptr<LoginDialogs> InstallLoginDialogs(std::shared_ptr<LoginDialogs> dialogs) {
  // Null puts back fresh headless dialogs with no answers waiting, so the installed pointer is
  // never null.
  if (dialogs == nullptr) dialogs = std::make_shared<HeadlessLoginDialogs>();
  std::lock_guard<std::mutex> guard(InstalledMutex());
  return std::exchange(Installed(), std::move(dialogs));
}

// The caller's copy keeps the dialogs alive even if others are installed meanwhile.
std::shared_ptr<LoginDialogs> InstalledLoginDialogs() {
  std::lock_guard<std::mutex> guard(InstalledMutex());
  return Installed();
}

}  // namespace platform
