// What the program without a window says on its console of the main form's messages: each
// login's outcome, remarks and notices, as the window's log list shows them. A login of the
// command line that failed with no report of its session (its dialog was left after a refusal or
// a failed preparation: a dialog nobody saw, or no credentials to start with) is a failure too:
// it is said with its reason and written to the log list and the system log, as a session's
// report of a failed login (message 1126) is.
//
// Threads: the main form's thread.
#pragma once

#include <functional>
#include <string>

#include "manager/core/mainform/main_form_core.h"
#include "qvplatform/user_interface.h"

// What the program says when the command line's start of the service succeeded: the service's
// type and the port it listens on.
std::string StartedServiceLine(const MainFormCore& form);
// What it says when that start failed; the reason is said before it (the log list's line, or the
// box's on the console road).
inline constexpr char kServiceNotStarted[] = "the request service did not start";

class ConsoleReports {
 public:
  using Say = std::function<void(const std::string& line)>;

  ConsoleReports(MainFormCore& form, Say say) : form_(form), say_(std::move(say)) {}

  // The login name the command line's login handed over (it names that login's failure).
  void SetLoginName(std::string login_name) { login_name_ = std::move(login_name); }
  // Says what the message reports, then hands it to the form.
  void Handle(platform::PostedMessage& message);
  // The command line's login failed before a session reported it; reason says why.
  void FailedLogin(const std::string& reason);

 private:
  MainFormCore& form_;
  Say say_;
  std::string login_name_;
};
