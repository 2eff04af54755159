// Entries of certificates, keys, signatures and the secure envelope. They come with the
// certificate key store; until then each one fails with a text that says so, leaves its outputs
// empty and changes nothing. Releasing what was never made (3, 7) is a quiet success.
#include <cstring>

#include "entries.h"
#include "entry_support.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt::entries {
namespace {

void ClearLength(int32_t* length) {
  if (length != nullptr) *length = 0;
}

void ClearText(char* out) {
  if (out != nullptr) out[0] = '\0';
}

}  // namespace

int32_t CreateFse(const char*, int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("CreateFSE"); });
}

int32_t InitFse(int32_t, const char*, char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [] { ThrowNotSupported("InitFSE"); });
}

void FreeFse() { ClearLastError(); }

int32_t VerifyCertChain(const char*, int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("VerifyCertChain"); });
}

int32_t ChangeKeyPin(const char*, const char*, char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [] { ThrowNotSupported("ChangeKeyPin"); });
}

void ClearCertChain() { ClearLastError(); }

int32_t MakeRenewRequest(char** request, int32_t* length) {
  if (request != nullptr) *request = nullptr;
  ClearLength(length);
  return RunFlagEntry([] { ThrowNotSupported("MakeRenewRequest"); });
}

int32_t GetCertField(const char*, int32_t, const char*, const char*, char* out,
                     int32_t* outLength) {
  ClearText(out);
  ClearLength(outLength);
  return RunFlagEntry([] { ThrowNotSupported("GetCertField"); });
}

int32_t GetCertChain(int32_t, char** chain, int32_t* length) {
  if (chain != nullptr) *chain = nullptr;
  ClearLength(length);
  return RunFlagEntry([] { ThrowNotSupported("GetCertChain"); });
}

int32_t GetCertChainId(const char*, char* out) {
  ClearText(out);
  return RunFlagEntry([] { ThrowNotSupported("GetCertChainId"); });
}

int32_t MyPublicKey(char* out, int32_t* outLength, const char*, int32_t*) {
  ClearText(out);
  ClearLength(outLength);
  return RunFlagEntry([] { ThrowNotSupported("MyPublicKey"); });
}

int32_t ReadCert(char* out, int32_t* length) {
  ClearText(out);
  ClearLength(length);
  return RunFlagEntry([] { ThrowNotSupported("ReadCert"); });
}

int32_t MarkCertRenewal(int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("MarkCertRenewal"); });
}

int32_t Sign(const char*, int32_t, char** signature, int32_t* signatureLength, char* error) {
  if (signature != nullptr) *signature = nullptr;
  ClearLength(signatureLength);
  return RunFlagEntry(error, kQvCryptErrorTextSize, [] { ThrowNotSupported("Sign"); });
}

int32_t WriteCert(const char*, int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("WriteCert"); });
}

int32_t IsDoubleCertKey() {
  return RunFlagEntry([] { ThrowNotSupported("IsDoubleCertKey"); });
}

int32_t WriteDoubleCert(const char*, int32_t, const char*, int32_t, const char*, int32_t,
                        char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [] { ThrowNotSupported("WriteDoubleCert"); });
}

int32_t VerifySign(const char*, int32_t, const char*, int32_t, const char*, int32_t, char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [] { ThrowNotSupported("VerifySign"); });
}

int32_t GetKeyType() {
  RunFlagEntry([] { ThrowNotSupported("GetKeyType"); });
  return 0;
}

int32_t GetKeyLanguage(char* out) {
  ClearText(out);
  return RunFlagEntry([] { ThrowNotSupported("GetKeyLanguage"); });
}

int32_t GetKeyNo(const char*, char* out, int32_t* outLength, char* error) {
  ClearText(out);
  ClearLength(outLength);
  return RunFlagEntry(error, kQvCryptKeyNoErrorSize, [] { ThrowNotSupported("GetKeyNo"); });
}

}  // namespace qvcrypt::entries
