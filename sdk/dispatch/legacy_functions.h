// The fixed-argument functions of the C interface as XmlComm (data types "0" and "1") and the
// business managers reach them by name: one row per function with its name, the form of its
// output and its body. Each body's family installs the body in its row (legacy_functions.cpp);
// until then the row's body answers -9 with LegacyNotServedMessage.
//
// A body gets one LegacyCall: the record as property-list text, the table as table text, a
// result pointer it may set to a buffer of its own (NewResultBuffer; released with delete[] by
// the caller), a zero-filled result array of kLegacyResultArraySize bytes it may write (a longer
// result must be refused with a message, never written past the end) and the zero-filled
// 256-byte message buffer (message_buffer.h).
//
// No state beyond the constant table; any thread.
#pragma once

#include <cstddef>
#include <span>

#include "types/qv_string.h"

inline constexpr size_t kLegacyResultArraySize = 65536;

struct LegacyCall {
  QVString argument;  // the record: key=value items joined by " ;"
  QVString detail;    // the table: one record text per line, CR LF after each
  char* resultPointer = nullptr;
  int resultLength = 0;
  char* resultArray = nullptr;  // kLegacyResultArraySize bytes
  char* message = nullptr;      // kMessageBufferSize bytes
};

using LegacyBody = int (*)(LegacyCall& call);

// Where a body's output is read from, and into what.
enum class LegacyOutput {
  kNothing,
  kRecordFromPointer,
  kTableFromPointer,
  kRecordFromArray,
  kTableFromArray,
};

struct LegacyFunction {
  const char* name;
  LegacyOutput output;
  LegacyBody body;
};

// The rows, in the order in which names are compared.
std::span<const LegacyFunction> LegacyFunctions();
// The row of the name (byte for byte), or null.
const LegacyFunction* FindLegacyFunction(const QVString& name);

// The message of a function whose body is not part of this build.
QVString LegacyNotServedMessage();
// The body of such a function: -9 and LegacyNotServedMessage in the message buffer.
int NotServedLegacyBody(LegacyCall& call);
