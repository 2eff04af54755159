// The 26 exports of libQVSDK.so (include/qvsdk/qvsdk.h). Each runs its body through RunExport.
#include <cstdint>

#include "framework/log/framework_log.h"
#include "qvsdk/qvsdk.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/interface/export_guard.h"
#include "sdk/legacy_api/account_functions.h"
#include "sdk/legacy_api/agency_functions.h"
#include "sdk/legacy_api/notice_functions.h"
#include "sdk/legacy_api/payment_functions.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"
#include "sdk/session/session_functions.h"
#include "sdk/session/signature_verification.h"

// C linkage keeps the plain names that callers look up, and the visibility attribute exports them
// even when the library is built with hidden symbols by default.
#define QVSDK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kFailed = -9;

}  // namespace

QVSDK_EXPORT int32_t Init(const char* appName, int32_t length, char* msg) {
  // The lambda may capture the parameters by reference because RunExport runs it before it returns
  // and keeps nothing of it. msg goes to both: the body writes its failure text there, and
  // RunExport reads it back.
  return RunExport("Init", msg, [&] { return InitImpl(appName, length, msg); });
}

QVSDK_EXPORT int32_t Login(const char* text, int32_t length, char* msg) {
  return RunExport("Login", msg, [&] { return LoginImpl(text, length, msg); });
}

QVSDK_EXPORT int32_t Logout(char* msg) {
  return RunExport("Logout", msg, [&] { return LogoutImpl(msg); });
}

QVSDK_EXPORT int32_t GetAccInfo(const char* branchName, const char* account, char* array,
                                int32_t* length, char* msg) {
  // The signature has no capacity parameter, so the array must already have the
  // QVSDK_RESULT_ARRAY_SIZE bytes that the interface prescribes.
  return RunExport("GetAccInfo", msg,
                   [&] { return GetAccInfoImpl(branchName, account, array, length, msg); });
}

QVSDK_EXPORT int32_t GetAccInfoA(const char* text, char** result, int32_t* length, char* msg) {
  return RunExport("GetAccInfoA", msg, [&] { return GetAccInfoAImpl(text, result, length, msg); });
}

QVSDK_EXPORT int32_t GetTransInfo(const char* branchName, const char* account,
                                  const char* beginDate, const char* endDate, char** result,
                                  int32_t* length, char* msg) {
  return RunExport("GetTransInfo", msg, [&] {
    return GetTransInfoImpl(branchName, account, beginDate, endDate, result, length, msg);
  });
}

QVSDK_EXPORT int32_t GetTransInfoA(const char* text, char** result, int32_t* length, char* msg) {
  return RunExport("GetTransInfoA", msg,
                   [&] { return GetTransInfoAImpl(text, result, length, msg); });
}

QVSDK_EXPORT int32_t ListMode(const char* text, char* array, int32_t* length, char* msg) {
  return RunExport("ListMode", msg, [&] { return ListModeImpl(text, array, length, msg); });
}

QVSDK_EXPORT int32_t ListAccount(const char* text, char* array, int32_t* length, char* msg) {
  return RunExport("ListAccount", msg, [&] { return ListAccountImpl(text, array, length, msg); });
}

QVSDK_EXPORT int32_t Payment(const char* text, const char* details, char** result, int32_t* length,
                             char* msg) {
  // Neither text nor details may lie inside msg: RunExport empties that buffer before the body
  // reads its inputs.
  return RunExport("Payment", msg, [&] { return PaymentImpl(text, details, result, length, msg); });
}

QVSDK_EXPORT int32_t DirectPayment(const char* details, int32_t length, char* msg) {
  // length is passed on as given; zero and negative values are left to the body.
  return RunExport("DirectPayment", msg, [&] { return DirectPaymentImpl(details, length, msg); });
}

QVSDK_EXPORT int32_t DirectGroupPayment(const char* details, int32_t length, char* msg) {
  return RunExport("DirectGroupPayment", msg,
                   [&] { return DirectGroupPaymentImpl(details, length, msg); });
}

QVSDK_EXPORT int32_t GetPaymentInfo(const char* text, char** result, int32_t* length, char* msg) {
  return RunExport("GetPaymentInfo", msg,
                   [&] { return GetPaymentInfoImpl(text, result, length, msg); });
}

QVSDK_EXPORT int32_t QueryAgentList(const char* text, char* array, int32_t* length, char* msg) {
  return RunExport("QueryAgentList", msg,
                   [&] { return QueryAgentListImpl(text, array, length, msg); });
}

QVSDK_EXPORT int32_t AgentRequest(const char* text, const char* details, char* msg) {
  // With no result pointer, the caller learns only the code and, after a failure, the text in msg.
  return RunExport("AgentRequest", msg, [&] { return AgentRequestImpl(text, details, msg); });
}

QVSDK_EXPORT int32_t GetAgentInfo(const char* text, char** result, int32_t* length, char* msg) {
  return RunExport("GetAgentInfo", msg,
                   [&] { return GetAgentInfoImpl(text, result, length, msg); });
}

QVSDK_EXPORT int32_t GetAgentDetail(const char* text, char** result, int32_t* length, char* msg) {
  return RunExport("GetAgentDetail", msg,
                   [&] { return GetAgentDetailImpl(text, result, length, msg); });
}

QVSDK_EXPORT int32_t GetOrderStatus(const char* text, char** result, int32_t* length, char* msg) {
  return RunExport("GetOrderStatus", msg,
                   [&] { return GetOrderStatusImpl(text, result, length, msg); });
}

QVSDK_EXPORT int32_t GetNewNotice(char* array, int32_t* length, char* msg) {
  return RunExport("GetNewNotice", msg, [&] { return GetNewNoticeImpl(array, length, msg); });
}

QVSDK_EXPORT int32_t VerifySignature(const char* sourceData, const char* properties, char* msg) {
  // sourceData comes without a length, so the data ends at its first zero byte.
  return RunExport("VerifySignature", msg,
                   [&] { return VerifySignatureImpl(sourceData, properties, msg); });
}

QVSDK_EXPORT int32_t GetSysInfo(const char* text, char** result, int32_t* resultLength, char* msg) {
  return RunExport("GetSysInfo", msg,
                   [&] { return GetSysInfoImpl(text, result, resultLength, msg); });
}

QVSDK_EXPORT int32_t SetAlive(char* msg) {
  // A non-zero code, such as -4, reaches the caller unchanged; RunExport only replaces the text
  // beside it.
  return RunExport("SetAlive", msg, [&] { return SetAliveImpl(msg); });
}

QVSDK_EXPORT int32_t SetConfig(int32_t type, char* msg) {
  // No range check is made at this level; type reaches SetConfigImpl as the caller gave it.
  return RunExport("SetConfig", msg, [&] { return SetConfigImpl(type, msg); });
}

// Releases an array this module handed out; a null pointer is accepted.
QVSDK_EXPORT int32_t FreeBuffer(char* buffer, char* msg) {
  // RunExport clears msg for this call too, so a caller that still needs an earlier failure text
  // must pass a different buffer here.
  return RunExport("FreeBuffer", msg, [&] { return FreeBufferImpl(buffer); });
}

QVSDK_EXPORT int32_t XmlComm(const char* request, char** result, int32_t* resultLength, char* msg) {
  return RunExport("XmlComm", msg, [&] {
    // Checked before EnsureModuleReady, so a missing pointer is reported even when the module
    // could not be made ready. The text written here still passes through RunExport's translation,
    // because the result is not 0.
    if (request == nullptr || result == nullptr || resultLength == nullptr) {
      WriteMessageBuffer(msg, "[QVSDK]XmlComm: the request and both result pointers are required.");
      return kFailed;
    }
    const int ready = EnsureModuleReady(false, msg);
    if (ready != 0) return ready;
    return XmlCommImpl(request, result, resultLength, msg);
  });
}

// Neither starts the module nor checks a login: before the start the module's own text alone.
QVSDK_EXPORT int32_t TraceLog(char* traceBuffer) {
  // There is no message buffer to give to RunExport, so this check and the catch below keep
  // exceptions and null pointers from the caller in its place.
  if (traceBuffer == nullptr) return kFailed;
  try {
    std::string text = GetTraceText();
    const std::string base = BaseModuleTraceText();
    // The texts "a" and "b" give "a ;b". When one of them is empty the other stands alone, without
    // the separator.
    if (!base.empty()) text = text.empty() ? base : text + " ;" + base;
    WriteTraceBuffer(traceBuffer, text);
    return 0;
  } catch (...) {
    // Replaces what the buffer held, so that a failed call does not leave an earlier trace text to
    // be read as the current one.
    WriteTraceBuffer(traceBuffer, "");
    return kFailed;
  }
}
