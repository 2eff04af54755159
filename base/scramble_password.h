// ScramblePassword: the substitution the online login dialog applies to the typed password before
// it becomes LGNPWD (and NEWPWD) of the host login. A digit is replaced through a permutation of
// the ten digits; a letter or an ASCII punctuation sign through a permutation of those 84 signs;
// the result has the input's length.
//
// Any other byte (a blank, a control byte, a byte of 128 or more) stops it with TException
// "QVSM677": the text names no byte of the password. No state; any thread.
#pragma once

#include <string>

namespace base {

std::string ScramblePassword(std::string text);

}  // namespace base
