// Keys made from passwords (ordinals 43 and 34).
//
// A password of 1 to 20 characters becomes 32 key bytes by PBKDF2-HMAC-SHA256 with the fixed salt
// "QVCrypt password key v1" and 100000 iterations. Its key text (ordinal 43) is "QVPK1:" followed
// by the Base64 text of the 32 bytes; decoding a key text (ordinal 34) gives the 64 lower-case
// hexadecimal digits of those bytes, a printable key that passes as a zero-terminated key text to
// the keyed streams.
#pragma once

#include <string>
#include <string_view>

namespace qvcrypt {

std::string MakePasswordKeyText(std::string_view password);
std::string DecodePasswordKeyText(std::string_view keyText);

}  // namespace qvcrypt
