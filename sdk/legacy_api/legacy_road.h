// The skeleton every fixed-argument function of the C interface follows:
//   1. the readiness and call-frequency check of its call type (EnsureCallAllowed, login
//      needed): a refusal is returned with its text;
//   2. the definition road when the bank has published a request definition under the function's
//      definition name (the flow's first visible output interface, as table text), else the
//      built-in road (the legacy query and payment bodies);
//   3. delivery of the result text (a new module-owned buffer, or the caller's array), then the
//      call-frequency stamp of the call type.
// A TException on the way gives -9 with its text; a failed call is never stamped and delivers
// nothing. A text longer than a caller's array is refused (FillCallerResultArray), never cut.
//
// Threads: the caller's; no state.
#pragma once

#include <functional>
#include <string>

#include "framework/types/qv_string.h"

struct LegacyRoad {
  const char* definitionName;
  int callType;
};

// The built-in road's result text; raises TException on failure.
using BuiltInRoad = std::function<QVString()>;
// What a body makes of the definition road's table text (default: the text itself).
using DefinitionOutput = std::function<QVString(const QVString&)>;

// The whole skeleton into a new buffer (*result, *length).
int RunIntoNewBuffer(const LegacyRoad& road, const char* summary, const char* detail, char** result,
                     int* length, char* message, const BuiltInRoad& builtIn,
                     const DefinitionOutput& definitionOutput = nullptr);
// The whole skeleton into a caller's array of kCallerResultArraySize bytes.
int RunIntoCallerArray(const LegacyRoad& road, const char* summary, const char* detail, char* array,
                       int* length, char* message, const BuiltInRoad& builtIn,
                       const DefinitionOutput& definitionOutput = nullptr);

// Step 2's definition road alone: false when the bank has no definition of the name; otherwise
// true with the flow's result in code (0, or its failure with its text in the message buffer)
// and, on 0, its output text.
bool TryDefinitionRoad(const char* name, const char* summary, const char* detail, QVString& text,
                       int& code, char* message);

// Runs a body under the TException guard: -9 with the exception's text in the message buffer.
int GuardedLegacyBody(char* message, const std::function<int()>& body);

// Refuses null result pointers: -9 with a text naming the function.
bool HasResultPointers(const void* result, const int* length, const char* function, char* message);
