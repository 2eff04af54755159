// Byte rules of the field checks: the SWIFT character test here, and the host length and the
// legal-text test of the host text checks (text/host_text_checks.h), which the field checks use
// through this header. Stateless, re-entrant.
#pragma once

#include <string>

#include "framework/text/host_text_checks.h"  // GetHostLength, IsLegalText

// Empty text when every byte is a letter, a digit, CR, LF, a blank or one of ' ( ) + , - . / :;
// otherwise the message key "ed16".
std::string ValidateSwiftText(const std::string& text);
