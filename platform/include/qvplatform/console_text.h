// Texts for the terminal a program without a window writes to: its lines and message boxes go
// there in the terminal's character set (UTF-8 when the locale variables LC_ALL, LC_CTYPE or
// LANG, the first one set, name it), converted from the active code page; the log files keep
// theirs.
//
// Threads: any thread.
#pragma once

#include <map>
#include <string>

#include "qvplatform/api.h"

namespace platform {

// Whether the terminal takes UTF-8, by the locale variables of the environment.
QVP_API bool ConsoleIsUtf8(const std::map<std::string, std::string>& environment);

// A text of the active code page as the console shows it (the process's environment is read
// once, at the first call).
QVP_API std::string ConsoleText(const std::string& text);

}  // namespace platform
