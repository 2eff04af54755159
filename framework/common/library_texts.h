// The texts of the crypto library (libQVCrypt.so) that reach the operator, as messages of the
// message tables: the library speaks English only, so its texts that an operator meets (a wrong
// PIN, no key inserted, an untrusted bank server) are known here by their fixed parts and shown
// in the interface's language (LocalizeMessage). A variable part of the text (a folder, the
// reason of a refused chain) becomes the message's value. No state; any thread.
#pragma once

#include <string>

// The message id form of a known library text ("QVFR042", "QVFR043  ;/home/user/key/"); empty
// for any other text.
std::string LibraryMessageOf(const std::string& text);
