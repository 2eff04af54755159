// CKeyHolder: one RSA public key loaded from DER (SubjectPublicKeyInfo), with RSA public-key
// encryption (PKCS #1 v1.5) and SHA-1 signature checks for the handshake.
#pragma once

#include <openssl/types.h>

#include <string>
#include <string_view>

namespace qvcom {

inline constexpr int kKeyAlgorithmRsa = 257;
inline constexpr int kKeyTypePublic = 1;
inline constexpr size_t kMaxKeyDerLength = 4096;

class CKeyHolder {
 public:
  CKeyHolder() = default;
  // Loads the key when the DER text has more than one byte (see Load).
  CKeyHolder(int algorithm, int keyType, std::string_view der);
  ~CKeyHolder();
  CKeyHolder(const CKeyHolder&) = delete;
  CKeyHolder& operator=(const CKeyHolder&) = delete;

  // -1 for a text longer than 4096 bytes (nothing changes); otherwise the held key is released
  // and the text parsed as an RSA public key: BException "public key load err" when it is none.
  // The result is the key's encoded length; the holder keeps exactly those bytes.
  int Load(std::string_view der, int algorithm = kKeyAlgorithmRsa, int keyType = kKeyTypePublic);

  bool HasKey() const { return key_ != nullptr; }
  int Algorithm() const { return key_ != nullptr ? kKeyAlgorithmRsa : 0; }
  // Bytes of the RSA modulus; 0 without a key.
  int ModulusSize() const;
  const std::string& Der() const { return der_; }
  EVP_PKEY* Key() const { return key_; }

 private:
  void Release();

  EVP_PKEY* key_ = nullptr;
  std::string der_;
};

// 0 with the encryption (as long as the modulus) in `result`; -1, `result` untouched, without an
// RSA public key or for data longer than the modulus minus 11 bytes, or when OpenSSL fails.
int RsaEncrypt(const CKeyHolder& key, std::string_view data, std::string* result);

// True only when the holder's RSA key verifies the signature over the data with SHA-1
// (algorithm 770, the only one).
bool VerifyRsaSignature(const CKeyHolder& key, std::string_view data, std::string_view signature,
                        int algorithm);

}  // namespace qvcom
