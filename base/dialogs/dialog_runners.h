// The modal runs of the base module's dialogs. The online login runs on its real form when the
// process has installed a form host that makes it (forms/form_host.h): the form's events go to the
// logic, which works on the form's view and calls the engine. Without one, and for the other
// dialogs until their forms are made, each run keeps its form in a MemoryFormView and takes the
// user's input through the platform's login dialog seam (qvplatform/login_dialogs.h): it asks,
// puts the answer into the fields, presses the dialog's button and asks again, with the reason of
// the failure, until the dialog ends or the user cancels.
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
// The online and the key-PIN login; the modal result, resultText the dialog's result text. The
// online login asks the installed form host for the form "TOnlineLoginFrm" first.
int RunOnlineLoginDialog(uint64_t owner, std::string& resultText);
int RunKeyPinLoginDialog(uint64_t owner, std::string& resultText);
// The login password change of loginName; the modal result.
int RunPasswordChangeDialog(uint64_t owner, const std::string& loginName);
// The certificate view with its key buttons: the view is built after the key check (a failure is
// shown and cancels); then the user closes it. The modal result.
int RunCertViewDialog(uint64_t owner);
// The notice of a certificate card tied to a user (parameter: name and login name).
void RunContactTip(uint64_t owner, const std::string& parameter);

}  // namespace base
