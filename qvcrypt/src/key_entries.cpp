// Entries of the secure envelope, the certificate chain and the writing of certificates into the
// key. They are not available yet: each one fails with a text that says so, leaves its outputs
// empty and changes nothing. Releasing what was never made (7) is a quiet success.
#include "entries.h"
#include "entry_support.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt::entries {

int32_t CreateFse(const char*, int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("CreateFSE"); });
}

int32_t VerifyCertChain(const char*, int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("VerifyCertChain"); });
}

void ClearCertChain() { ClearLastError(); }

int32_t MakeRenewRequest(char** request, int32_t* length) {
  if (request != nullptr) *request = nullptr;
  ClearLength(length);
  return RunFlagEntry([] { ThrowNotSupported("MakeRenewRequest"); });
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

int32_t MarkCertRenewal(int32_t) {
  return RunFlagEntry([] { ThrowNotSupported("MarkCertRenewal"); });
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

}  // namespace qvcrypt::entries
