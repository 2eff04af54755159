// The user's certificate key: a software key store in a folder, standing in for the USB key of
// the system's design. The folder is the setting KeyStoreFolder (a relative path lies below the
// installation folder); a folder without "key.info" means that no key is inserted. Files:
//
//   key.info         lines "name=value": KeyNo (the key number, 1 to 127 printable ASCII
//                    characters), KeyType (a decimal number, 1 when absent), KeyLanguage ("chn",
//                    "fan" or "eng", "chn" when absent), DoubleCert ("1": the key holds a signing
//                    and an encryption certificate; "0" when absent), CertRenewed ("1" once the
//                    bank renewed the certificate; "0" when absent)
//   private_key.pem  the private key as PKCS #8 EncryptedPrivateKeyInfo (PEM), PBES2 with
//                    PBKDF2-HMAC-SHA256 (kPinIterations) and AES-256-CBC under the PIN; mode 0600
//   certificate.der  the user's X.509 certificate (DER); absent until a certificate was written;
//                    of a double-certificate key the signing certificate
//   encryption_certificate.der   of a double-certificate key: the encryption certificate (DER)
//   encryption_key.qvcs          of a double-certificate key: the encryption key as the bank
//                    delivered it, sealed in the stream format under the installation's key file;
//                    mode 0600
//
// Files are replaced atomically through the platform's file system. PINs and keys are never
// logged and never appear in an error text. Thread-safe: the object holds only its folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "openssl_owners.h"

namespace qvcrypt {

inline constexpr char kKeyStoreFolderSetting[] = "KeyStoreFolder";
inline constexpr unsigned kPinIterations = 100000;
inline constexpr size_t kMaxPinLength = 64;
inline constexpr size_t kMaxKeyNoLength = 127;

struct KeyInfo {
  std::string key_no;
  int32_t key_type = 1;
  std::string language = "chn";
  bool double_cert = false;
  bool renewed = false;
};

class KeyStore {
 public:
  // A key store in a Linux folder.
  explicit KeyStore(std::string folder);
  // The key store of the setting KeyStoreFolder.
  static KeyStore Configured();

  const std::string& folder() const { return folder_; }

  // Whether a key is inserted: the folder holds key.info.
  bool HasKey() const;
  // The key's description; CryptError "no key is inserted" when there is none, or when key.info
  // is not valid.
  KeyInfo ReadInfo() const;
  // The certificate's bytes as stored; empty when no key is inserted or the key holds no
  // certificate yet.
  std::string ReadCertificate() const;
  // The private key, deciphered with the PIN; CryptError "the PIN is wrong" when it does not open.
  PkeyPtr OpenPrivateKey(std::string_view pin) const;
  // Enciphers the private key under a new PIN; the old PIN must open it.
  void ChangePin(std::string_view oldPin, std::string_view newPin) const;

  // Makes a key store in the folder (created 0700 when missing): key.info and the private key
  // under the PIN. Refused when the folder holds a key already.
  void Create(const KeyInfo& info, EVP_PKEY* key, std::string_view pin) const;
  // Writes the key's certificate (DER) in place of any earlier one. Whether it belongs to the
  // private key is checked when the key is opened (InitFSE).
  void WriteCertificate(std::string_view der) const;
  // The encryption certificate of a double-certificate key; empty when there is none.
  std::string ReadEncryptionCertificate() const;
  // Writes the three parts of a double-certificate key: the encryption certificate and key first,
  // the signing certificate (certificate.der) last. Refused unless the key is a double-certificate
  // key.
  void WriteDoubleCertificates(std::string_view signingDer, std::string_view encryptionDer,
                               std::string_view encryptionKey) const;
  // Records in key.info whether the bank renewed the certificate.
  void MarkRenewed(bool renewed) const;

 private:
  std::string PathOf(std::string_view name) const;
  void WritePrivateKey(EVP_PKEY* key, std::string_view pin) const;

  std::string folder_;
};

// Refuses (CryptError) a PIN that is empty or longer than kMaxPinLength.
void CheckPin(std::string_view pin, const char* which);

}  // namespace qvcrypt
