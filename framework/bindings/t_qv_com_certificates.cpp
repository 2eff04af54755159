// TQVCom: the certificate operations (certificates, certificate login and binding, renewal
// status). None of them updates the speed.
#include <cstring>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini_plus.h"
#include "framework/log/framework_log.h"
#include "framework/types/t_exception.h"

// Calls the certificate entries of the host communication library and turns their results into
// strings or records. Each method passes its arguments as C text or bytes and receives the result
// through out pointers or a fixed buffer. When an entry returns false, the text it left in the
// error buffer goes to Raise. The two record-based operations share one helper, which checks the
// request before it is sent.
std::string TQVCom::GetCert(const std::string& name) {
  TraceFunction("GetCert");
  ErrorBuffer error;
  char* certificate = nullptr;
  uint32_t length = 0;
  if (!pGetCert(name.c_str(), &certificate, &length, error.text)) Raise(error);
  return TakeBuffer(certificate, length);
}

bool TQVCom::GetDoubleCert(const std::string& name, std::string& signCert, std::string& encCert,
                           std::string& encKey) {
  TraceFunction("GetDoubleCert");
  // This entry may be absent from the loaded library, so the pointer is tested before the call.
  if (pGetDoubleCert == nullptr) {
    throw TException("the host communication library has no GetDoubleCert (ordinal 31)");
  }
  ErrorBuffer error;
  char* sign = nullptr;
  char* enc = nullptr;
  char* key = nullptr;
  int32_t signLength = 0;
  uint32_t encLength = 0;
  int32_t keyLength = 0;
  if (!pGetDoubleCert(name.c_str(), &sign, &signLength, &enc, &encLength, &key, &keyLength,
                      error.text)) {
    Raise(error);
  }
  // All three buffers are taken into locals before an output is assigned, so a throw here leaves
  // the caller's strings as they were. The signed lengths are clamped first: -1 becomes 0 instead
  // of a huge size_t.
  std::string signBytes = TakeBuffer(sign, signLength > 0 ? static_cast<size_t>(signLength) : 0);
  std::string encBytes = TakeBuffer(enc, encLength);
  std::string keyBytes = TakeBuffer(key, keyLength > 0 ? static_cast<size_t>(keyLength) : 0);
  signCert = std::move(signBytes);
  encCert = std::move(encBytes);
  encKey = std::move(keyBytes);
  return true;
}

void TQVCom::CertCall(QvComCertLoginFn entry, const std::string& name, const std::string& data,
                      const TIniPlus& request, TIniPlus& response) {
  const std::string text = request.ToStream();
  // The false leaves out the illegal-character test; the search for separators and line-break
  // marks inside values still runs.
  CheckRequest(request, text, false);
  ErrorBuffer error;
  char* reply = nullptr;
  if (!entry(name.c_str(), data.data(), DataLength(data), text.c_str(), &reply, error.text)) {
    Raise(error);
  }
  response.LoadStream(TakeText(reply), false);
}

void TQVCom::CertLogin(const std::string& name, const std::string& data, const TIniPlus& request,
                       TIniPlus& response) {
  TraceFunction("CertLogin");
  CertCall(pCertLogin, name, data, request, response);
}

void TQVCom::SetCertRelation(const std::string& name, const std::string& data,
                             const TIniPlus& request, TIniPlus& response) {
  TraceFunction("SetCertRelation");
  CertCall(pSetCertRelation, name, data, request, response);
}

std::string TQVCom::NeedRenewCert(const std::string& name) {
  TraceFunction("NeedRenewCert");
  // Without this entry the answer is an empty string, not an exception as in GetDoubleCert.
  if (pNeedRenewCert == nullptr) return std::string();
  char result[kQvComRenewStatusSize] = {};
  ErrorBuffer error;
  if (!pNeedRenewCert(name.c_str(), "", 0, result, error.text)) Raise(error);
  // The length search stops at the buffer size, so a status that fills the buffer without a
  // terminator is not read past its end.
  return std::string(result, strnlen(result, sizeof result));
}
