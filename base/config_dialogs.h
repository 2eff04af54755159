// The SetConfig export's body and its six launchers: communication settings (1), login-name
// change (2), login-password change (3), key-PIN change (4), certificate view (5) and new user
// initialisation (6). Each launcher runs its dialog (dialog_runners.h: on its form, or through
// the platform's login dialog seam without one) and answers 0
// when the user confirmed, -7 with the text of BAS0069 when the dialog ended any other way, and
// -6 with the text of BAS0007 when the dialog needs a key and none was found at the last login
// preparation. The error buffer is the caller's 256-byte buffer; it is left alone on success.
//
// Runs on the caller's thread without the login lock.
#pragma once

#include <cstdint>
#include <string>

namespace base {

int SetConfigBody(int type, char* error);

int OpenCommConfigDialog(char* error);
// owner 0 means the application window.
int OpenModifyLoginNameDialog(const std::string& loginName, char* error, uint64_t owner);
int OpenPasswordDialog(const std::string& loginName, char* error);
int OpenKeyPinDialog(char* error);
int OpenCertViewDialog(char* error);
int OpenNewUserDialog(char* error);

}  // namespace base
