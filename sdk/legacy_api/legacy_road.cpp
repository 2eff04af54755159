/*
 * Runs the steps shared by the fixed-argument functions. RunIntoNewBuffer and RunIntoCallerArray
 * differ only in the delivery they pass to RunLegacy, which checks the call, obtains the text from
 * one of the two roads, delivers it and stamps the call. The pieces are also exported singly for
 * functions that need another order or have no result.
 */
#include "sdk/legacy_api/legacy_road.h"

#include "framework/types/t_exception.h"
#include "sdk/dispatch/request_flow_engine.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/result_buffer.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"

namespace {

constexpr int kFailed = -9;

using Delivery = std::function<void(const QVString&)>;

// The three callbacks run before this function returns, so callers may capture their locals by
// reference.
int RunLegacy(const LegacyRoad& road, const char* summary, const char* detail, char* message,
              const BuiltInRoad& builtIn, const DefinitionOutput& definitionOutput,
              const Delivery& deliver) {
  const int allowed = EnsureCallAllowed(true, road.callType, message);
  if (allowed != 0) return allowed;
  return GuardedLegacyBody(message, [&] {
    QVString text;
    int code = 0;
    if (TryDefinitionRoad(road.definitionName, summary, detail, text, code, message)) {
      // Leaves before delivery and stamp, so the caller's result stays untouched. The built-in
      // road is not tried after a failed definition.
      if (code != 0) return code;
      // Applies to the definition road only; the built-in road must already return the final form.
      // An empty function leaves the text as it is.
      if (definitionOutput) text = definitionOutput(text);
    } else {
      text = builtIn();
    }
    // Delivery comes before the stamp because it can still raise, for example on a text too long
    // for the caller's array; such a call must not count.
    deliver(text);
    StampCallFrequency(road.callType);
    return 0;
  });
}

}  // namespace

bool HasResultPointers(const void* result, const int* length, const char* function, char* message) {
  if (result != nullptr && length != nullptr) return true;
  WriteMessageBuffer(
      message, std::string("[QVSDK]") + function + ": the result and its length are required.");
  return false;
}

// Codes returned by the body pass through unchanged. Only TException is caught here, so any other
// exception type travels on to the caller.
int GuardedLegacyBody(char* message, const std::function<int()>& body) {
  try {
    return body();
  } catch (const TException& e) {
    WriteMessageBuffer(message, e.GetMessage());
    return kFailed;
  }
}

bool TryDefinitionRoad(const char* name, const char* summary, const char* detail, QVString& text,
                       int& code, char* message) {
  // On false, text and code are left as the caller set them and nothing has run.
  if (!CurrentRequestFlowEngine().EnsureDefinitionFile(name)) return false;
  char* buffer = nullptr;
  int length = 0;
  // Null inputs become empty texts, so a function with a single argument may pass nullptr for the
  // other.
  code = RunModuleLegacyFlow(name, summary != nullptr ? summary : "",
                             detail != nullptr ? detail : "", &buffer, &length, message);
  // A flow that succeeds without output leaves text unchanged; it is empty only because callers
  // pass in an empty one.
  if (code == 0 && buffer != nullptr && length > 0) {
    text = QVString(buffer, static_cast<size_t>(length));
  }
  // Reached on success and on failure; text holds its own copy by now, and deleting null does
  // nothing.
  delete[] buffer;
  return true;
}

int RunIntoNewBuffer(const LegacyRoad& road, const char* summary, const char* detail, char** result,
                     int* length, char* message, const BuiltInRoad& builtIn,
                     const DefinitionOutput& definitionOutput) {
  // Comes ahead of the call check, so a call with null pointers is refused without touching the
  // frequency rules.
  if (!HasResultPointers(result, length, road.definitionName, message)) return kFailed;
  return RunLegacy(road, summary, detail, message, builtIn, definitionOutput,
                   [&](const QVString& text) {
                     // The buffer is made in a local first, so if making it raises, the caller's
                     // pointer and length keep their old values.
                     char* buffer = nullptr;
                     const int written = NewResultBuffer(buffer, text);
                     *result = buffer;
                     *length = written;
                   });
}

int RunIntoCallerArray(const LegacyRoad& road, const char* summary, const char* detail, char* array,
                       int* length, char* message, const BuiltInRoad& builtIn,
                       const DefinitionOutput& definitionOutput) {
  if (!HasResultPointers(array, length, road.definitionName, message)) return kFailed;
  return RunLegacy(road, summary, detail, message, builtIn, definitionOutput,
                   [&](const QVString& text) { *length = FillCallerResultArray(array, text); });
}
