// A legacy body for the managers' tests that records what it received and answers as scripted:
// install it with SetLegacyBody under the names a test calls.
#pragma once

#include <cstring>
#include <string>

#include "framework/types/qv_string.h"
#include "sdk/dispatch/legacy_functions.h"
#include "sdk/dispatch/message_buffer.h"
#include "sdk/hostcall/result_buffer.h"

namespace payments_test {

struct LegacyScript {
  QVString argument;  // the record text received
  QVString detail;    // the table text received
  int result = 0;
  std::string output;  // written to the result array and a result buffer when not empty
  std::string message;
  int calls = 0;
};
inline LegacyScript g_script;

inline int RecordingBody(LegacyCall& call) {
  ++g_script.calls;
  g_script.argument = call.argument;
  g_script.detail = call.detail;
  std::strncpy(call.message, g_script.message.c_str(), kMessageBufferSize - 1);
  if (!g_script.output.empty()) {
    std::strncpy(call.resultArray, g_script.output.c_str(), kLegacyResultArraySize - 1);
    call.resultLength = NewResultBuffer(call.resultPointer, g_script.output);
  }
  return g_script.result;
}

}  // namespace payments_test
