// The 26 exports of libQVSDK.so (include/qvsdk/qvsdk.h). Each runs its body through RunExport;
// the bodies of the functions that later versions serve answer NotServed.
#include <cstdint>

#include "framework/log/framework_log.h"
#include "qvsdk/qvsdk.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/interface/export_guard.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"
#include "sdk/session/session_functions.h"
#include "sdk/session/signature_verification.h"

#define QVSDK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kFailed = -9;

int32_t NotServedExport(const char* name, char* msg) {
  return RunExport(name, msg, [&] { return NotServed(name, msg); });
}

}  // namespace

QVSDK_EXPORT int32_t Init(const char* appName, int32_t length, char* msg) {
  return RunExport("Init", msg, [&] { return InitImpl(appName, length, msg); });
}

QVSDK_EXPORT int32_t Login(const char* text, int32_t length, char* msg) {
  return RunExport("Login", msg, [&] { return LoginImpl(text, length, msg); });
}

QVSDK_EXPORT int32_t Logout(char* msg) {
  return RunExport("Logout", msg, [&] { return LogoutImpl(msg); });
}

QVSDK_EXPORT int32_t GetAccInfo(const char*, const char*, char*, int32_t*, char* msg) {
  return NotServedExport("GetAccInfo", msg);
}

QVSDK_EXPORT int32_t GetAccInfoA(const char*, char**, int32_t*, char* msg) {
  return NotServedExport("GetAccInfoA", msg);
}

QVSDK_EXPORT int32_t GetTransInfo(const char*, const char*, const char*, const char*, char**,
                                  int32_t*, char* msg) {
  return NotServedExport("GetTransInfo", msg);
}

QVSDK_EXPORT int32_t GetTransInfoA(const char*, char**, int32_t*, char* msg) {
  return NotServedExport("GetTransInfoA", msg);
}

QVSDK_EXPORT int32_t ListMode(const char*, char*, int32_t*, char* msg) {
  return NotServedExport("ListMode", msg);
}

QVSDK_EXPORT int32_t ListAccount(const char*, char*, int32_t*, char* msg) {
  return NotServedExport("ListAccount", msg);
}

QVSDK_EXPORT int32_t Payment(const char*, const char*, char**, int32_t*, char* msg) {
  return NotServedExport("Payment", msg);
}

QVSDK_EXPORT int32_t DirectPayment(const char*, int32_t, char* msg) {
  return NotServedExport("DirectPayment", msg);
}

QVSDK_EXPORT int32_t DirectGroupPayment(const char*, int32_t, char* msg) {
  return NotServedExport("DirectGroupPayment", msg);
}

QVSDK_EXPORT int32_t GetPaymentInfo(const char*, char**, int32_t*, char* msg) {
  return NotServedExport("GetPaymentInfo", msg);
}

QVSDK_EXPORT int32_t QueryAgentList(const char*, char*, int32_t*, char* msg) {
  return NotServedExport("QueryAgentList", msg);
}

QVSDK_EXPORT int32_t AgentRequest(const char*, const char*, char* msg) {
  return NotServedExport("AgentRequest", msg);
}

QVSDK_EXPORT int32_t GetAgentInfo(const char*, char**, int32_t*, char* msg) {
  return NotServedExport("GetAgentInfo", msg);
}

QVSDK_EXPORT int32_t GetAgentDetail(const char*, char**, int32_t*, char* msg) {
  return NotServedExport("GetAgentDetail", msg);
}

QVSDK_EXPORT int32_t GetOrderStatus(const char*, char**, int32_t*, char* msg) {
  return NotServedExport("GetOrderStatus", msg);
}

QVSDK_EXPORT int32_t GetNewNotice(char*, int32_t*, char* msg) {
  return NotServedExport("GetNewNotice", msg);
}

QVSDK_EXPORT int32_t VerifySignature(const char* sourceData, const char* properties, char* msg) {
  return RunExport("VerifySignature", msg,
                   [&] { return VerifySignatureImpl(sourceData, properties, msg); });
}

QVSDK_EXPORT int32_t GetSysInfo(const char* text, char** result, int32_t* resultLength, char* msg) {
  return RunExport("GetSysInfo", msg,
                   [&] { return GetSysInfoImpl(text, result, resultLength, msg); });
}

QVSDK_EXPORT int32_t SetAlive(char* msg) {
  return RunExport("SetAlive", msg, [&] { return SetAliveImpl(msg); });
}

QVSDK_EXPORT int32_t SetConfig(int32_t type, char* msg) {
  return RunExport("SetConfig", msg, [&] { return SetConfigImpl(type, msg); });
}

// Releases an array this module handed out; a null pointer is accepted.
QVSDK_EXPORT int32_t FreeBuffer(char* buffer, char* msg) {
  return RunExport("FreeBuffer", msg, [&] { return FreeBufferImpl(buffer); });
}

QVSDK_EXPORT int32_t XmlComm(const char* request, char** result, int32_t* resultLength, char* msg) {
  return RunExport("XmlComm", msg, [&] {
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
  if (traceBuffer == nullptr) return kFailed;
  try {
    std::string text = GetTraceText();
    const std::string base = BaseModuleTraceText();
    if (!base.empty()) text = text.empty() ? base : text + " ;" + base;
    WriteTraceBuffer(traceBuffer, text);
    return 0;
  } catch (...) {
    WriteTraceBuffer(traceBuffer, "");
    return kFailed;
  }
}
