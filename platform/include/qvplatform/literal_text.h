// The one way the code base turns a Chinese literal of its UTF-8 sources into the bytes of the
// code page the system's design gives it:
//
//   const std::string& title = platform::Cp936(u8"中文");   // D6 D0 CE C4
//   const std::string& bank = platform::Cp950(u8"銀行");    // BB C8 A6 E6
//
// Cp936 for simplified texts (the default), Cp950 for the traditional forms the design lists
// beside them; never the active code page (a literal's bytes must not change with a setting),
// and never -fexec-charset. A literal may instead be written as byte escapes with its text in a
// comment.
//
// Each text is converted once and kept for the life of the process; the returned reference stays
// valid until the process ends. Thread-safe. A literal that is not valid UTF-8 or holds a
// character the code page cannot hold is a programming error: the process stops with a message
// naming the literal (std::abort), so that a wrong literal never turns into "?" silently.
#pragma once

#include <string>
#include <string_view>

#include "qvplatform/api.h"

namespace platform {

QVP_API const std::string& Cp936(std::u8string_view utf8_literal);
QVP_API const std::string& Cp950(std::u8string_view utf8_literal);

}  // namespace platform
