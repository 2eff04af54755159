// Entries of the user's key and its certificates: the renewal request (8), and the writing of the
// certificate (27), of the three parts of a double-certificate key (36), of the renewal mark (24),
// and the question whether the key holds two certificates (35). A certificate written while a key
// is open must belong to it, so that a wrong delivery never replaces a working certificate. The
// secure envelope (1) is not available yet: it fails with a text that says so.
#include "certificate.h"
#include "certificate_request.h"
#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "key_store.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "signatures.h"
#include "thread_state.h"

namespace qvcrypt::entries {
namespace {

// The DER form of a certificate given as DER or PEM; CryptError when it holds none.
std::string CertificateBytes(const char* data, int32_t length, const char* what) {
  const std::string_view bytes = InputBytes(data, length);
  if (bytes.empty()) throw CryptError(std::string("no ") + what);
  X509Ptr parsed = ParseCertificate(bytes);
  return CertificateDer(parsed.get());
}

void CheckBelongsToOpenedKey(const std::string& certificate) {
  const std::shared_ptr<EVP_PKEY> key = OpenedKey();
  if (key && !KeyMatchesCertificate(key.get(), certificate)) {
    throw CryptError("the certificate does not belong to the opened key");
  }
}

}  // namespace

int32_t CreateFse(const char*, int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("CreateFSE"); });
}

// The request to renew the key's certificate for the same key: the opened key's, under the
// subject of its certificate.
int32_t MakeRenewRequest(char** request, int32_t* length) {
  if (request != nullptr) *request = nullptr;
  ClearLength(length);
  return RunFlagEntry([&] {
    if (request == nullptr || length == nullptr) throw CryptError("no output for the request");
    const std::shared_ptr<EVP_PKEY> key = OpenedKey();
    if (!key) throw CryptError("the key is not open: InitFSE with the PIN comes first");
    const std::string certificate = KeyStore::Configured().ReadCertificate();
    if (certificate.empty()) throw CryptError("the key holds no certificate to renew");
    if (!KeyMatchesCertificate(key.get(), certificate)) {
      throw CryptError("the key's certificate does not belong to the opened key");
    }
    const X509Ptr parsed = ParseCertificate(certificate);
    ReturnLibraryBuffer(MakeCertificateRequest(key.get(), X509_get_subject_name(parsed.get())),
                        request, length);
  });
}

int32_t MarkCertRenewal(int32_t renewed) {
  return RunFlagEntry([&] { KeyStore::Configured().MarkRenewed(renewed != 0); });
}

int32_t WriteCert(const char* certificate, int32_t length) {
  return RunFlagEntry([&] {
    const std::string der = CertificateBytes(certificate, length, "certificate");
    CheckBelongsToOpenedKey(der);
    KeyStore::Configured().WriteCertificate(der);
  });
}

int32_t IsDoubleCertKey() {
  int32_t doubleCert = 0;
  RunFlagEntry([&] { doubleCert = KeyStore::Configured().ReadInfo().double_cert ? 1 : 0; });
  return doubleCert;
}

int32_t WriteDoubleCert(const char* signingCert, int32_t signingLength, const char* encryptionCert,
                        int32_t encryptionLength, const char* encryptionKey, int32_t keyLength,
                        char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [&] {
    const std::string signing = CertificateBytes(signingCert, signingLength, "signing certificate");
    const std::string encryption =
        CertificateBytes(encryptionCert, encryptionLength, "encryption certificate");
    const std::string_view key = InputBytes(encryptionKey, keyLength);
    if (key.empty()) throw CryptError("no encryption key");
    CheckBelongsToOpenedKey(signing);
    KeyStore::Configured().WriteDoubleCertificates(signing, encryption, key);
  });
}

}  // namespace qvcrypt::entries
