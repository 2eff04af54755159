// The message boxes of errors and notices, shown through the platform's user-interface seam
// (qvplatform/user_interface.h), and the system's text of the calling thread's last error.
//
// The last error is the thread's errno, read on entry before anything else can change it; its
// text is the C library's English description (strerrordesc_np), which does not follow the
// process locale; a code without a description gives the empty text.
//
// Owners are window handles, 0 for none. The boxes return Windows' button id of the answer
// (1 for OK). Any thread may call them; a box that cannot be shown answers as closed.
#pragma once

#include <cstdint>
#include <string>

// The system's text of an error code; empty for a code without one.
std::string SystemErrorText(int code);

// text, the full-width colon "：" (code page 936) and the system's text of the last error.
std::string GetLastErrMsg(const std::string& text);

// An OK box with the error icon, caption "Error" and no owner: prefix followed by the system's
// text of the last error.
void ShowLastError(const std::string& prefix);
// The same with the system's text alone (the store library's form).
void ShowLastError();

// An OK box without icon.
int ShowInfoBox(const std::string& text, uint64_t owner, const std::string& caption);
// An OK box with the error icon.
int ShowErrorBox(const std::string& text, uint64_t owner, const std::string& caption);
