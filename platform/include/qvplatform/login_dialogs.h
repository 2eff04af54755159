// The login dialog seam: the one way the base module asks the user for a login, a key PIN, a
// password change, a server choice, a new key's registration or the confirmation of an account
// dialog. The seam only collects input; what happens once the user confirms (the host login, the
// checks of the typed texts, the stored facts) is the base module's logic, which asks again after
// a failure.
//
// The process has one installed implementation: the headless one (HeadlessLoginDialogs) until a
// program installs its own (the user interface's dialogs, or a test's scripted one). Where the
// process shows the dialogs on real forms (qvplatform/login_dialog_forms.h), a dialog still takes
// its input from here when the implementation holds an answer for it (HoldsAnswer): the operator
// handed the credentials over without a window. The headless
// implementation answers each dialog with the credentials handed to it, each hand-over answering
// one dialog, and cancels every dialog for which nothing was handed over, so that a process
// without a user interface never waits and never loops on a refused login.
//
// Secrets: the answers carry passwords and PINs in memory only; no implementation logs them.
//
// Threads: the functions may be called from any thread; the installed implementation is read
// under a lock and called without it (the running call keeps the old one alive). A dialog runs on
// the calling thread (the login's thread), which waits for the answer.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "qvplatform/api.h"

namespace platform {

// What the online login dialog shows when it asks.
struct OnlineLoginPrompt {
  std::vector<std::string> login_names{};  // the names tied to the inserted key; may be empty
  std::string proposed_name{};             // the name the field holds at the start
  bool certificate_mode = false;           // a key PIN is asked as well
  std::string error_text{};                // the text of the failure of the previous attempt
  uint64_t owner = 0;
};

// The online login dialog's answer. certificate_mode is the mode the user left the dialog in.
struct OnlineLoginAnswer {
  std::string login_name{};
  std::string password{};
  std::string pin{};
  bool certificate_mode = false;
};

struct KeyPinPrompt {
  std::string error_text{};
  uint64_t owner = 0;
};

struct PasswordChangePrompt {
  std::string login_name{};
  std::string error_text{};
  uint64_t owner = 0;
};

struct PasswordChangeAnswer {
  std::string old_password{};
  std::string new_password{};
  std::string confirmation{};
};

// The new key registration: the verification code the bank sent and, when pin_asked, the PIN that
// replaces the key's starting PIN, twice.
struct KeyRegistrationPrompt {
  bool pin_asked = false;
  std::string error_text{};
  uint64_t owner = 0;
};

struct KeyRegistrationAnswer {
  std::string verification_code{};
  std::string pin{};
  std::string confirmation{};
};

// The servers of the settings file: their names, and the one selected at the start.
struct ServerChoicePrompt {
  std::vector<std::string> server_names{};
  std::string selected_name{};
  uint64_t owner = 0;
};

// The dialogs, as HoldsAnswer asks about them.
enum class LoginDialogKind : int32_t {
  kOnlineLogin,
  kKeyPin,
  kPasswordChange,
  kServerChoice,
  kAccountDialog,
};

// The account dialogs that only need a confirmation through this seam.
enum class AccountDialog : int32_t {
  kModifyLoginName = 2,
  kModifyKeyPin = 4,
  kCertificateView = 5,
  kNewUser = 6,
};

class QVP_API LoginDialogs {
 public:
  LoginDialogs();
  LoginDialogs(const LoginDialogs&) = delete;
  LoginDialogs& operator=(const LoginDialogs&) = delete;
  virtual ~LoginDialogs();

  // Each returns nullopt when the user cancels (or the dialog cannot be shown).
  virtual std::optional<OnlineLoginAnswer> AskOnlineLogin(const OnlineLoginPrompt& prompt) = 0;
  virtual std::optional<std::string> AskKeyPin(const KeyPinPrompt& prompt) = 0;
  virtual std::optional<PasswordChangeAnswer> AskPasswordChange(
      const PasswordChangePrompt& prompt) = 0;
  // The chosen server's name.
  virtual std::optional<std::string> AskServerChoice(const ServerChoicePrompt& prompt) = 0;
  // True when the user confirmed the dialog.
  virtual bool RunAccountDialog(AccountDialog dialog, uint64_t owner) = 0;
  // The registration of a key without certificate; cancelled unless an implementation asks.
  virtual std::optional<KeyRegistrationAnswer> AskKeyRegistration(
      const KeyRegistrationPrompt& prompt);
  // True when the next dialog of that kind is answered without the user (handed-over input);
  // false by default.
  virtual bool HoldsAnswer(LoginDialogKind kind);
};

// Answers from handed-over input, each used by one dialog, oldest first; cancels when none is
// left. Thread-safe.
class QVP_API HeadlessLoginDialogs final : public LoginDialogs {
 public:
  HeadlessLoginDialogs();
  ~HeadlessLoginDialogs() override;

  void HandOnlineLogin(OnlineLoginAnswer answer);
  void HandKeyPin(std::string pin);
  void HandPasswordChange(PasswordChangeAnswer answer);
  void HandServerChoice(std::string name);
  void HandAccountConfirmation();
  // Forgets everything handed over.
  void Clear();

  std::optional<OnlineLoginAnswer> AskOnlineLogin(const OnlineLoginPrompt& prompt) override;
  std::optional<std::string> AskKeyPin(const KeyPinPrompt& prompt) override;
  std::optional<PasswordChangeAnswer> AskPasswordChange(
      const PasswordChangePrompt& prompt) override;
  std::optional<std::string> AskServerChoice(const ServerChoicePrompt& prompt) override;
  bool RunAccountDialog(AccountDialog dialog, uint64_t owner) override;
  bool HoldsAnswer(LoginDialogKind kind) override;

 private:
  template <typename T>
  std::optional<T> Take(std::deque<T>& queue);

  std::mutex mutex_;  // guards the queues
  std::deque<OnlineLoginAnswer> logins_;
  std::deque<std::string> pins_;
  std::deque<PasswordChangeAnswer> password_changes_;
  std::deque<std::string> servers_;
  int confirmations_ = 0;
};

// Installs `dialogs` and returns the one it replaces; null installs a fresh headless one.
QVP_API std::shared_ptr<LoginDialogs> InstallLoginDialogs(std::shared_ptr<LoginDialogs> dialogs);
// The installed implementation (a headless one when none was installed).
QVP_API std::shared_ptr<LoginDialogs> InstalledLoginDialogs();

}  // namespace platform
