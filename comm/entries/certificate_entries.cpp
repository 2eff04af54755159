// Entries of the certificate calls (calls/certificate_calls.h).
#include <algorithm>
#include <cstring>

#include "comm/calls/certificate_calls.h"
#include "comm/entries/call_arguments.h"
#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"

namespace qvcom::entries {
namespace {

// A null error buffer in these entries sends the failure text to the thread's fallback buffer, so
// it is not lost.
constexpr NullErrorBuffer kFallback = NullErrorBuffer::kUseFallback;

using RecordCall = std::string (*)(ThreadGlobalData&, const std::string&, const std::string&,
                                   const std::string&);

// CertLogin and SetCertRelation.
int32_t RecordCertificateEntry(RecordCall call, const char* name, const char* data, int32_t length,
                               const char* request, char** reply, char* error) {
  // All three arguments are converted before `call` runs, so a negative length, or null data with
  // a positive one, fails with a text before the certificate call starts.
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    HandOut(
        call(state, TextArgument(name), BytesArgument(data, length, "data"), TextArgument(request)),
        reply);
    return true;
  });
}

}  // namespace

// The certificate is complete before either pointer is written, so a failure leaves both as they
// were.
int32_t GetCert(const char* name, char** certificate, uint32_t* length, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    HandOut(qvcom::GetCert(state, TextArgument(name)), certificate, length);
    return true;
  });
}

int32_t CertLogin(const char* name, const char* data, int32_t length, const char* request,
                  char** reply, char* error) {
  return RecordCertificateEntry(&qvcom::CertLogin, name, data, length, request, reply, error);
}

int32_t SetCertRelation(const char* name, const char* data, int32_t length, const char* request,
                        char** reply, char* error) {
  return RecordCertificateEntry(&qvcom::SetCertRelation, name, data, length, request, reply, error);
}

int32_t RenewCert(const char* name, const char* data, int32_t length, int32_t renewalLength,
                  const char* renewalRequest, char* error) {
  // The renewal request is converted in a statement of its own, which fixes the order: when both
  // blocks are bad, the error names "renewal" and not "data". Neither reaches the call unchecked.
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    const std::string renewal = BytesArgument(renewalRequest, renewalLength, "renewal");
    qvcom::RenewCert(state, TextArgument(name), BytesArgument(data, length, "data"), renewal);
    return true;
  });
}

int32_t NeedRenewCert(const char* name, const char*, int32_t, char* result, char* error) {
  // The data block is not sent, so its arguments are not read.
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    // The status is asked for even when result is null, so the return value and the error text
    // still report a failure.
    const std::string status = qvcom::NeedRenewCert(state, TextArgument(name));
    if (result != nullptr) {
      // No buffer size is passed in, so the caller's buffer must have room for the whole status
      // and one zero byte more; a status of one character takes two bytes.
      std::memcpy(result, status.data(), status.size());
      result[status.size()] = '\0';
    }
    return true;
  });
}

int32_t GetDoubleCert(const char* name, char** signCert, int32_t* signLength, char** encCert,
                      uint32_t* encLength, char** encKey, int32_t* keyLength, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    // One call brings both certificates and the key, so nothing is handed out unless that call
    // succeeded.
    const DoubleCert cert = qvcom::GetDoubleCert(state, TextArgument(name));
    // HandOut writes unsigned lengths, while the entry's signLength and keyLength are signed. The
    // locals take the values first and are converted below; encLength already has the right type
    // and is passed straight on.
    uint32_t signing = 0;
    uint32_t key = 0;
    HandOut(cert.signing, signCert, &signing);
    HandOut(cert.encryption, encCert, encLength);
    HandOut(cert.key, encKey, &key);
    if (signLength != nullptr) *signLength = static_cast<int32_t>(signing);
    if (keyLength != nullptr) *keyLength = static_cast<int32_t>(key);
    return true;
  });
}

}  // namespace qvcom::entries
