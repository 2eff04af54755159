// An RSA key pair made for one test: its public key as the hex text of the DER
// SubjectPublicKeyInfo (the form the bank host sends its key in) and Base64 signatures made with
// its private key (PKCS #1 v1.5 over SHA-256, the crypto library's signature form).
#pragma once

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <string>

#include "framework/types/base64.h"

namespace qvtest {

class TestKeyPair {
 public:
  TestKeyPair() : key_(EVP_RSA_gen(2048)) {
    if (key_ == nullptr) throw std::runtime_error("no RSA key");
  }
  ~TestKeyPair() { EVP_PKEY_free(key_); }
  TestKeyPair(const TestKeyPair&) = delete;
  TestKeyPair& operator=(const TestKeyPair&) = delete;

  std::string PublicKeyHex() const {
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key_, &der);
    if (length <= 0) throw std::runtime_error("no public key");
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < length; ++i) {
      hex += kDigits[der[i] >> 4];
      hex += kDigits[der[i] & 0x0F];
    }
    OPENSSL_free(der);
    return hex;
  }

  std::string SignBase64(const std::string& data) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t length = 0;
    std::string signature;
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_) == 1 &&
        EVP_DigestSign(context, nullptr, &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
      signature.resize(length);
      EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size());
      signature.resize(length);
    }
    EVP_MD_CTX_free(context);
    if (signature.empty()) throw std::runtime_error("signing failed");
    return Base64::Encode(signature);
  }

 private:
  EVP_PKEY* key_;
};

}  // namespace qvtest
