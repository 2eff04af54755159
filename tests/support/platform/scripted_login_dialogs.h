// A scripted implementation of the login dialog seam (qvplatform/login_dialogs.h) for tests: it
// answers each dialog from its queue of scripted answers (cancel when the queue is empty) and
// records every prompt it was shown, in order. Thread-safe.
//
//   auto dialogs = std::make_shared<qvtest::ScriptedLoginDialogs>();
//   qvtest::ScopedLoginDialogs installed(dialogs);
//   dialogs->OnlineLogins().push_back({"user", "Passw0rd1", "", false});
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qvplatform/login_dialogs.h"

namespace qvtest {

class ScriptedLoginDialogs final : public platform::LoginDialogs {
 public:
  // Script before the code under test runs (not thread-safe against running dialogs).
  std::deque<platform::OnlineLoginAnswer>& OnlineLogins() { return logins_; }
  std::deque<std::string>& KeyPins() { return pins_; }
  std::deque<platform::PasswordChangeAnswer>& PasswordChanges() { return passwordChanges_; }
  std::deque<std::string>& ServerChoices() { return servers_; }
  std::deque<bool>& AccountAnswers() { return accountAnswers_; }
  std::deque<platform::KeyRegistrationAnswer>& KeyRegistrations() { return registrations_; }
  // Runs when the online login dialog asks, before it is answered (without the lock held): what
  // the user does while the dialog is open, such as changing the key.
  void OnOnlineAsk(std::function<void()> action) { onOnlineAsk_ = std::move(action); }

  std::vector<platform::OnlineLoginPrompt> onlinePrompts() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return onlinePrompts_;
  }
  std::vector<platform::AccountDialog> accountDialogs() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return accountDialogs_;
  }
  int keyPinPrompts() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return keyPinPrompts_;
  }
  std::vector<platform::KeyRegistrationPrompt> registrationPrompts() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return registrationPrompts_;
  }
  std::vector<platform::ServerChoicePrompt> serverPrompts() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return serverPrompts_;
  }

  std::optional<platform::OnlineLoginAnswer> AskOnlineLogin(
      const platform::OnlineLoginPrompt& prompt) override {
    if (onOnlineAsk_) onOnlineAsk_();
    std::lock_guard<std::mutex> guard(mutex_);
    onlinePrompts_.push_back(prompt);
    return Take(logins_);
  }
  std::optional<std::string> AskKeyPin(const platform::KeyPinPrompt&) override {
    std::lock_guard<std::mutex> guard(mutex_);
    ++keyPinPrompts_;
    return Take(pins_);
  }
  std::optional<platform::PasswordChangeAnswer> AskPasswordChange(
      const platform::PasswordChangePrompt&) override {
    std::lock_guard<std::mutex> guard(mutex_);
    return Take(passwordChanges_);
  }
  std::optional<std::string> AskServerChoice(const platform::ServerChoicePrompt& prompt) override {
    std::lock_guard<std::mutex> guard(mutex_);
    serverPrompts_.push_back(prompt);
    return Take(servers_);
  }
  std::optional<platform::KeyRegistrationAnswer> AskKeyRegistration(
      const platform::KeyRegistrationPrompt& prompt) override {
    std::lock_guard<std::mutex> guard(mutex_);
    registrationPrompts_.push_back(prompt);
    return Take(registrations_);
  }
  bool RunAccountDialog(platform::AccountDialog dialog, uint64_t) override {
    std::lock_guard<std::mutex> guard(mutex_);
    accountDialogs_.push_back(dialog);
    return Take(accountAnswers_).value_or(false);
  }

 private:
  template <typename T>
  static std::optional<T> Take(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }

  mutable std::mutex mutex_;
  std::deque<platform::OnlineLoginAnswer> logins_;
  std::deque<std::string> pins_;
  std::deque<platform::PasswordChangeAnswer> passwordChanges_;
  std::deque<std::string> servers_;
  std::deque<bool> accountAnswers_;
  std::deque<platform::KeyRegistrationAnswer> registrations_;
  std::vector<platform::KeyRegistrationPrompt> registrationPrompts_;
  std::vector<platform::ServerChoicePrompt> serverPrompts_;
  std::vector<platform::OnlineLoginPrompt> onlinePrompts_;
  std::vector<platform::AccountDialog> accountDialogs_;
  int keyPinPrompts_ = 0;
  std::function<void()> onOnlineAsk_;
};

// Installs dialogs for the scope and puts the previous implementation back.
class ScopedLoginDialogs {
 public:
  explicit ScopedLoginDialogs(std::shared_ptr<platform::LoginDialogs> dialogs)
      : previous_(platform::InstallLoginDialogs(std::move(dialogs))) {}
  ~ScopedLoginDialogs() { platform::InstallLoginDialogs(previous_); }
  ScopedLoginDialogs(const ScopedLoginDialogs&) = delete;
  ScopedLoginDialogs& operator=(const ScopedLoginDialogs&) = delete;

 private:
  std::shared_ptr<platform::LoginDialogs> previous_;
};

}  // namespace qvtest
