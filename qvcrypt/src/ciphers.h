// The byte transformations behind the ordinals, on the library's own OpenSSL context. Every
// function takes and returns byte strings (std::string holds any byte, zero included) and throws
// CryptError on failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvcrypt {

// RC4 of the data under the key's bytes. An empty key is refused; of a key longer than 256 bytes
// only the first 256 count, as in RC4's key schedule.
std::string Rc4(std::string_view data, std::string_view key);

// The symmetric cipher of mode 513: AES-256 in counter mode with a zero initial counter block,
// keyed by SHA-256 of "QVCrypt mode 513" and the key text. Length-preserving and its own inverse
// (enciphering twice gives the data back). An empty key is refused.
std::string Mode513(std::string_view data, std::string_view key);

// Single DES in 64-bit cipher feedback mode with a zero initialisation vector: length-preserving,
// any length. The key must have exactly 8 bytes.
std::string DesCfb(std::string_view data, std::string_view key, bool encrypt);

enum class DigestKind { kMd5, kSha1, kSha256 };

std::string Digest(std::string_view data, DigestKind kind);
std::string Hmac(std::string_view data, std::string_view key, DigestKind kind);

// PBKDF2-HMAC-SHA256 of a password; `size` bytes.
std::string Pbkdf2(std::string_view password, std::string_view salt, unsigned iterations,
                   size_t size);

// Base64 (standard alphabet, "=" padding, no line breaks); empty for no bytes.
std::string Base64Encode(std::string_view bytes);

// `size` bytes from the context's random generator.
std::string RandomBytes(size_t size);

}  // namespace qvcrypt
