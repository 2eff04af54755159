// The modal runs of the base module's dialogs. Each dialog runs on its real form when the process
// has installed a form host that makes it (forms/form_host.h, dialog_events.h): the form's events
// go to the logic, which works on the form's view and calls the engine. Without one, and when the
// login dialog seam holds an answer for the dialog (input the operator handed over), the dialog
// keeps its form in a MemoryFormView and takes the user's input through the platform's login
// dialog seam (qvplatform/login_dialogs.h): it asks, puts the answer into the fields, presses the
// dialog's button and asks again, with the reason of the failure, until the dialog ends or the
// user cancels. The account dialogs that the seam only confirms (login name and PIN changes, new
// user, certificate view) run their logic on a form only.
//
// The calling thread (the login's or the SetConfig caller's) runs the dialog.
#pragma once

#include <cstdint>
#include <string>

namespace base {

// The communication settings; the modal result.
int RunCommConfigDialog(uint64_t owner);
// The new key registration; true when the key was registered.
bool RunNewKeyRegistrationDialog(uint64_t owner, bool setPin);
// The online and the key-PIN login; the modal result, resultText the dialog's result text.
// Without widgets, an online login left after a failure it showed (no answer after a refusal, a
// failed preparation) ends kModalAbort with that failure as its text (a failed login, not a
// cancel).
int RunOnlineLoginDialog(uint64_t owner, std::string& resultText);
int RunKeyPinLoginDialog(uint64_t owner, std::string& resultText);
// The login password change of loginName; the modal result.
int RunPasswordChangeDialog(uint64_t owner, const std::string& loginName);
// The login name change (loginName the current name), the key PIN change and the new user's
// initialisation; the modal result (without a form: the seam's confirmation).
int RunLoginNameChangeDialog(uint64_t owner, const std::string& loginName);
int RunKeyPinChangeDialog(uint64_t owner);
int RunNewUserDialog(uint64_t owner);
// The certificate view with its key buttons: the view is built after the key check (a failure is
// shown and cancels); then the user closes it. The modal result.
int RunCertViewDialog(uint64_t owner);
// The notice of a certificate card tied to a user (parameter: name and login name).
void RunContactTip(uint64_t owner, const std::string& parameter);

}  // namespace base
