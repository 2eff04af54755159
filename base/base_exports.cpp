// The eight exports of libQVBase.so (framework/bindings/qv_base_exports.h). Each runs its body
// through RunExport; TraceLog has no body of its own.
#include <cstdint>

#include "base/base_module.h"
#include "base/cdll_fun.h"
#include "base/config_dialogs.h"
#include "base/export_guard.h"
#include "framework/bindings/qv_base_exports.h"
#include "framework/text/whole_character_text.h"

// C linkage keeps each name unmangled, so a host can look it up by its plain name. The visibility
// attribute keeps it exported even when the library is built with hidden symbols.
#define QVBASE_EXPORT extern "C" __attribute__((visibility("default")))

using base::RunExport;

// The lambda captures this call's parameters by reference, so it is valid only while the call
// lasts and must not be stored. The same holds for the exports below.
QVBASE_EXPORT int32_t InitModule(const char* input, char** output, int32_t* outputLength,
                                 char* message) {
  return RunExport("InitModule", message,
                   [&] { return base::CDllFun::InitModule(input, output, outputLength, message); });
}

QVBASE_EXPORT int32_t Login(const char* input, char** output, int32_t* outputLength,
                            char* message) {
  return RunExport("Login", message,
                   [&] { return base::CDllFun::Login(input, output, outputLength, message); });
}

QVBASE_EXPORT int32_t Logout(char* message) {
  return RunExport("Logout", message, [&] { return base::CDllFun::Logout(message); });
}

QVBASE_EXPORT int32_t GetSysInfo(const char* input, char** output, int32_t* outputLength,
                                 char* message) {
  return RunExport("GetSysInfo", message,
                   [&] { return base::CDllFun::GetSysInfo(input, output, outputLength, message); });
}

QVBASE_EXPORT int32_t SetAlive(char* message) {
  return RunExport("SetAlive", message, [&] { return base::CDllFun::SetAlive(message); });
}

// The type goes through unchecked. SetConfigBody raises an exception for one outside its table,
// which leaves the answer to the guard.
QVBASE_EXPORT int32_t SetConfig(int32_t type, char* message) {
  return RunExport("SetConfig", message, [&] { return base::SetConfigBody(type, message); });
}

// Output buffers come from this module's new[], so they must come back here for the matching
// delete[]; the caller's own free() would not fit them. A null buffer is accepted and also answers
// success.
QVBASE_EXPORT int32_t FreeBuffer(char* buffer, char* message) {
  return RunExport("FreeBuffer", message, [&] {
    base::FreeOutputBuffer(buffer);
    return base::kResultOk;
  });
}

// The module keeps no trace text: the buffer always receives the empty text.
QVBASE_EXPORT int32_t TraceLog(char* buffer) {
  CopyWholeCharacters(buffer, qvbase::kTraceSize, "");
  return 0;
}
