// The primitives of the encrypted streams on the library's OpenSSL context: the key derivation
// (HKDF-SHA256) and AES-256-GCM. Each thread keeps its HMAC and cipher contexts between calls, so
// that a call only sets a key and runs; nothing is fetched from OpenSSL per call. Every function
// throws CryptError on failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvcrypt {

inline constexpr size_t kGcmKeySize = 32;
inline constexpr size_t kGcmNonceSize = 12;
inline constexpr size_t kGcmTagSize = 16;

// HKDF-SHA256 (RFC 5869) of the input key material with a salt and a label (the info); `size`
// bytes, at most 255 * 32.
std::string Hkdf(std::string_view key, std::string_view salt, std::string_view label, size_t size);

// AES-256-GCM with a 32-byte key, a 12-byte nonce and a 16-byte tag, the aad authenticated
// alongside. Seal appends cipher text and tag to out; Open takes them and throws CryptError when
// the tag does not match.
void AesGcmSealTo(std::string& out, std::string_view key, std::string_view nonce,
                  std::string_view aad, std::string_view plain);
std::string AesGcmOpen(std::string_view key, std::string_view nonce, std::string_view aad,
                       std::string_view sealed);

}  // namespace qvcrypt
