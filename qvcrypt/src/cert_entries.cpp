// Entries that read the user's key and certificates: the certificate (18), its fields (10), the
// public key (14), the key number (51), the key type (47) and the key language (50). They read the
// key store of the setting KeyStoreFolder (key_store.h) and need no PIN.
#include "certificate.h"
#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "key_store.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt::entries {
namespace {

// A text into a caller's buffer of `capacity` bytes, zero-terminated; CryptError when it does not
// fit with its zero.
void CopyTextOut(const std::string& text, char* out, size_t capacity, int32_t* length) {
  if (text.size() >= capacity) throw CryptError("the result does not fit the output buffer");
  int32_t ignored = 0;
  CopyToFixedBuffer(text, out, capacity, length != nullptr ? length : &ignored);
  out[text.size()] = '\0';
}

std::string_view OptionalText(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

int32_t ReadCert(char* out, int32_t* length) {
  ClearText(out);
  ClearLength(length);
  return RunFlagEntry([&] {
    // No key, or a key without certificate yet: an empty certificate, not a failure.
    const std::string certificate = KeyStore::Configured().ReadCertificate();
    if (!certificate.empty()) ParseCertificate(certificate);
    CopyToFixedBuffer(certificate, out, kQvCryptCertOutSize, length);
  });
}

int32_t GetCertField(const char* certificate, int32_t certificateLength, const char* fieldName,
                     const char* partName, char* out, int32_t* outLength) {
  ClearText(out);
  ClearLength(outLength);
  return RunFlagEntry([&] {
    const std::string_view bytes = InputBytes(certificate, certificateLength);
    const std::string_view field = InputText(fieldName, "field name");
    X509Ptr parsed = ParseCertificate(bytes);
    const std::string value = CertificateField(parsed.get(), field, OptionalText(partName));
    CopyToFixedBuffer(value, out, kQvCryptCertFieldOutSize, outLength);
  });
}

int32_t MyPublicKey(char* out, int32_t* outLength, const char* input, int32_t* inputLength) {
  ClearText(out);
  ClearLength(outLength);
  return RunFlagEntry([&] {
    std::string certificate(InputBytes(input, inputLength != nullptr ? *inputLength : 0));
    // Without a certificate the key's own certificate is meant.
    if (certificate.empty()) certificate = KeyStore::Configured().ReadCertificate();
    if (certificate.empty()) throw CryptError("the key holds no certificate");
    X509Ptr parsed = ParseCertificate(certificate);
    CopyToFixedBuffer(PublicKeyBits(parsed.get()), out, kQvCryptCertOutSize, outLength);
  });
}

int32_t GetKeyNo(const char*, char* out, int32_t* outLength, char* error) {
  ClearText(out);
  ClearLength(outLength);
  return RunFlagEntry(error, kQvCryptKeyNoErrorSize, [&] {
    CopyTextOut(KeyStore::Configured().ReadInfo().key_no, out, kQvCryptKeyNoOutSize, outLength);
  });
}

int32_t GetKeyType() {
  int32_t type = 0;
  RunFlagEntry([&] { type = KeyStore::Configured().ReadInfo().key_type; });
  return type;
}

int32_t GetKeyLanguage(char* out) {
  ClearText(out);
  return RunFlagEntry([&] {
    CopyTextOut(KeyStore::Configured().ReadInfo().language, out, kQvCryptKeyLanguageOutSize,
                nullptr);
  });
}

}  // namespace qvcrypt::entries
