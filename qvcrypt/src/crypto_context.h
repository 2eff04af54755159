// The library's own OpenSSL library context, with the default provider and the legacy provider
// (RC4 and single DES live there). OpenSSL's default context is never touched, so a host program
// that uses OpenSSL itself sees no provider or setting of ours.
//
// The algorithms (ciphers, digests and key derivations) are fetched once and shared; OpenSSL
// allows fetched algorithm objects to be used from several threads at once. Made on first use
// (thread-safe) and freed when the library is unloaded or the process ends, before OpenSSL's own
// clean-up runs.
#pragma once

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/types.h>

namespace qvcrypt {

struct Algorithms {
  OSSL_LIB_CTX* context = nullptr;
  EVP_CIPHER* rc4 = nullptr;
  EVP_CIPHER* des_cfb = nullptr;
  EVP_CIPHER* aes256_ctr = nullptr;
  EVP_CIPHER* aes256_gcm = nullptr;
  EVP_MD* md5 = nullptr;
  EVP_MD* sha1 = nullptr;
  EVP_MD* sha256 = nullptr;
  EVP_KDF* pbkdf2 = nullptr;
};

// The shared algorithms; throws CryptError when the context or a provider cannot be set up.
const Algorithms& CryptoAlgorithms();

// OpenSSL's queued error texts of the calling thread joined into one text (and cleared), with
// `what` in front.
[[noreturn]] void ThrowOpenSslError(const char* what);

}  // namespace qvcrypt
