// The crypto library's entries that the calls use, played by the test: a key of a chosen type and
// language that "signs" by prefixing "SIG:" (or refuses), and a key that records the certificates
// written to it. One process-wide fake, reset by each test (the entries are plain functions).
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "comm/state/crypto_entry_points.h"

namespace calls_test {

struct FakeKey {
  int keyType = 3;
  std::string language = "chn";
  bool signs = true;
  bool doubleCert = false;
  bool writes = true;
  std::vector<std::string> signedTexts{};
  int freedBuffers = 0;
  int handedBuffers = 0;
  std::vector<std::string> written{};  // every certificate (or certificate part) written
  int renewalMarks = 0;
};

inline FakeKey& Key() {
  static FakeKey key;
  return key;
}

inline char* HandBuffer(const std::string& bytes) {
  char* buffer = static_cast<char*>(std::malloc(bytes.size() + 1));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ++Key().handedBuffers;
  return buffer;
}

inline int32_t FakeSign(const char* data, int32_t length, char** signature,
                        int32_t* signatureLength, char*) {
  Key().signedTexts.emplace_back(data, length);
  // A refusing key still hands a buffer back, which the caller must free.
  const std::string result = Key().signs ? "SIG:" + std::string(data, length) : "partial";
  *signature = HandBuffer(result);
  *signatureLength = static_cast<int32_t>(result.size());
  return Key().signs ? 1 : 0;
}

inline void FakeFree(void* buffer) {
  if (buffer != nullptr) ++Key().freedBuffers;
  std::free(buffer);
}

inline int32_t FakeKeyType() { return Key().keyType; }

inline int32_t FakeKeyLanguage(char* out) {
  std::strcpy(out, Key().language.c_str());
  return 1;
}

inline int32_t FakeIsDoubleCertKey() { return Key().doubleCert ? 1 : 0; }

inline int32_t FakeWriteCert(const char* certificate, int32_t length) {
  Key().written.emplace_back(certificate, length);
  return Key().writes ? 1 : 0;
}

inline int32_t FakeWriteDoubleCert(const char* signing, int32_t signingLength,
                                   const char* encryption, int32_t encryptionLength,
                                   const char* key, int32_t keyLength, char*) {
  Key().written.emplace_back(signing, signingLength);
  Key().written.emplace_back(encryption, encryptionLength);
  Key().written.emplace_back(key, keyLength);
  return Key().writes ? 1 : 0;
}

inline int32_t FakeMarkRenewal(int32_t) {
  ++Key().renewalMarks;
  return 1;
}

// Resets the key and gives the entries.
inline qvcom::CryptoEntryPoints FakeCrypto(FakeKey key = {}) {
  Key() = std::move(key);
  qvcom::CryptoEntryPoints entries;
  entries.sign = &FakeSign;
  entries.free_crypt_buffer = &FakeFree;
  entries.get_key_type = &FakeKeyType;
  entries.get_key_language = &FakeKeyLanguage;
  entries.is_double_cert_key = &FakeIsDoubleCertKey;
  entries.write_cert = &FakeWriteCert;
  entries.write_double_cert = &FakeWriteDoubleCert;
  entries.mark_cert_renewal = &FakeMarkRenewal;
  return entries;
}

}  // namespace calls_test
