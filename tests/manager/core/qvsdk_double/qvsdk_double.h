// The control of the QVSDK double (libQVSDK.so with the eight exports the manager binds, and a
// variant without TraceLog): a test scripts XmlComm's answer and reads what the module saw,
// through the exported QvSdkDoubleControl of the loaded double.
#pragma once

#include <cstdint>

struct QvSdkDoubleScript {
  int32_t xmlCommResult = 0;
  const char* reply = nullptr;  // null: no reply buffer handed out
  int32_t replyLength = -1;     // -1: the reply's length
  const char* message = "";     // written into the message buffer by XmlComm
};

struct QvSdkDoubleState {
  int32_t xmlCommCalls = 0;
  int32_t freeBufferCalls = 0;
  int32_t freeBufferNullCalls = 0;
  char lastRequest[4096] = {};
};

// script non-null: replaces the script (texts copied). state non-null: receives the counts.
// reset non-zero: script and counts start afresh.
using QvSdkDoubleControlFn = void (*)(const QvSdkDoubleScript* script, QvSdkDoubleState* state,
                                      int32_t reset);
inline constexpr char kQvSdkDoubleControlSymbol[] = "QvSdkDoubleControl";
