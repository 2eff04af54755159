// The channel's primitives on OpenSSL (in the layer's own library context): the handshake's
// random values, SHA-1, HMAC-SHA1 and the TLS 1.0 pseudo-random function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvcom {

inline constexpr int kDigestSha1 = 770;
inline constexpr size_t kPrfLength = 48;

// Bytes 0-3: the current time in seconds since 1970, little-endian; the rest from the
// cryptographic random generator. BException when the length is below 4 or the generator fails.
std::string MakeTimedRandom(size_t length);

// The 20-byte SHA-1 of the data for algorithm 770; BException for any other algorithm.
std::string Digest(std::string_view data, int algorithm = kDigestSha1);

// The 20-byte HMAC-SHA1; the empty text when OpenSSL gives anything else.
std::string HmacSha1(std::string_view key, std::string_view data);

// The TLS 1.0 PRF (P_MD5 over the secret's first half XOR P_SHA1 over its second half, the halves
// ceil(length/2) bytes long, overlapping by one byte when the length is odd) of label + seed,
// 48 bytes; BException when OpenSSL fails.
std::string Prf(std::string_view secret, std::string_view label, std::string_view seed);

}  // namespace qvcom
