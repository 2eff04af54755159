/*
 * Builds the handshake's random values, digests, MACs and derived secrets from OpenSSL calls.
 * Everything is fetched through ChannelCryptoContext, so a context that cannot be set up surfaces
 * as BException from whichever function touches it first. The functions keep no state between
 * calls. Failures are thrown, except in HmacSha1, which reports a failed MAC by an empty result.
 */
#include "comm/crypto/crypto_primitives.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <ctime>

#include "comm/crypto/crypto_exception.h"
#include "comm/crypto/openssl_context.h"

namespace qvcom {

std::string MakeTimedRandom(size_t length) {
  if (length < 4) throw BException("random length too small");
  std::string bytes(length, '\0');
  const auto now = static_cast<uint32_t>(std::time(nullptr));
  // Shifting by 0, 8, 16 and 24 puts the low byte first whatever the processor's byte order:
  // 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(now >> (8 * i));
  // A length of exactly 4 is all time value, so the generator is not called.
  if (length > 4 &&
      RAND_bytes_ex(ChannelCryptoContext(), reinterpret_cast<unsigned char*>(bytes.data() + 4),
                    length - 4, 0) != 1)
    throw BException("random generator failed");
  return bytes;
}

std::string Digest(std::string_view data, int algorithm) {
  if (algorithm != kDigestSha1) throw BException("unsupported digest algorithm");
  unsigned char md[EVP_MAX_MD_SIZE];
  size_t length = 0;
  if (EVP_Q_digest(ChannelCryptoContext(), "SHA1", nullptr, data.data(), data.size(), md,
                   &length) != 1)
    throw BException("digest failed");
  return std::string(reinterpret_cast<char*>(md), length);
}

std::string HmacSha1(std::string_view key, std::string_view data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  size_t length = 0;
  // The caller must check for an empty result, as a wrong length and an OpenSSL failure both end
  // there without an exception.
  if (EVP_Q_mac(ChannelCryptoContext(), "HMAC", nullptr, "SHA1", nullptr, key.data(), key.size(),
                reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, sizeof mac,
                &length) == nullptr ||
      length != 20)
    return {};
  return std::string(reinterpret_cast<char*>(mac), length);
}

std::string Prf(std::string_view secret, std::string_view label, std::string_view seed) {
  EVP_KDF* kdf = EVP_KDF_fetch(ChannelCryptoContext(), "TLS1-PRF", nullptr);
  EVP_KDF_CTX* ctx = kdf != nullptr ? EVP_KDF_CTX_new(kdf) : nullptr;
  // The context holds its own reference to the KDF, so this one can go at once; freeing null is
  // harmless.
  EVP_KDF_free(kdf);
  if (ctx == nullptr) throw BException("masterkey generate err");
  // The parameters below only point at these bytes, so this string must live until the derivation
  // is done.
  const std::string fullSeed = std::string(label) + std::string(seed);
  char digest[] = "MD5-SHA1";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SECRET, const_cast<char*>(secret.data()),
                                        secret.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, const_cast<char*>(fullSeed.data()),
                                        fullSeed.size()),
      OSSL_PARAM_construct_end()};
  std::string out(kPrfLength, '\0');
  const int ok =
      EVP_KDF_derive(ctx, reinterpret_cast<unsigned char*>(out.data()), out.size(), params);
  // Freed before the result is checked, so that the failure path releases it too.
  EVP_KDF_CTX_free(ctx);
  if (ok != 1) throw BException("masterkey generate err");
  return out;
}

}  // namespace qvcom
