// The inserted USB key's type as the crypto library reports it, and the fixed PIN that stands in
// for a typed one on a fingerprint key (setting FingerprintKeyPin).
#pragma once

#include <cstdint>
#include <string>

namespace base {

// A fingerprint key with a registered fingerprint.
inline constexpr int32_t kFingerprintKey = 5;
// A fingerprint key on which no fingerprint is registered.
inline constexpr int32_t kFingerprintNotRegistered = 4;

// The type of the inserted key; 0 when the library cannot tell.
int32_t KeyType();
std::string FingerprintPin();

}  // namespace base
