/*
 * Puts the main form's messages on the console on their way to the form. Handle picks the line by
 * the record's type, else by the message's plain text, and forwards the message last, said or not.
 * FailedLogin builds a login report itself and gives it to the form directly, so it has to say the
 * line too.
 */
#include "manager/app/console_reports.h"

#include "manager/core/options/message_text.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/session_messages.h"

std::string StartedServiceLine(const MainFormCore& form) {
  return form.ServiceType() + " service on port " + std::to_string(form.BoundPort());
}

void ConsoleReports::Handle(platform::PostedMessage& message) {
  if (const auto* login = dynamic_cast<const LoginMessage*>(message.record.get())) {
    say_(login->text);
  } else if (const auto* done = dynamic_cast<const SessionPosted*>(message.record.get())) {
    // A refused login was said with its 1126; a left dialog has no report of its own.
    const QVProperty reply = done->session ? done->session->GetLoginProperty() : QVProperty();
    // The form thus gets the failure's report before the session message that revealed it; without
    // a session no failure is reported.
    if (done->session && reply.GetValue("RETCOD") == std::to_string(kLoginCancelled)) {
      const std::string reason = reply.GetValue("ERRMSG");
      FailedLogin(reason.empty() ? MessageWithCode("BAS0069") : reason);
    }
  } else if (!message.text.empty()) {
    say_(message.text);
  }
  form_.HandleMessage(message);
}

void ConsoleReports::FailedLogin(const std::string& reason) {
  LoginMessage failed;
  failed.state = 1;
  failed.login_name = login_name_;
  failed.text = FailedLoginText(login_name_) + reason;
  say_(failed.text);
  form_.HandleMessage(kSessionLoginState, std::string(), &failed);
}
