// The fixed-argument functions of the C interface as XmlComm (data types "0" and "1") and the
// business managers reach them by name: one row per function with its name and the form of its
// output, and the body installed for it. Each body's family installs its bodies at module start
// (SetLegacyBody); until then a row's body answers -9 with LegacyNotServedMessage.
//
// A body gets one LegacyCall: the record as property-list text, the table as table text, a
// result pointer it may set to a buffer of its own (NewResultBuffer; released with delete[] by
// the caller), a zero-filled result array of kLegacyResultArraySize bytes it may write (a longer
// result must be refused with a message, never written past the end) and the zero-filled
// 256-byte message buffer (message_buffer.h).
//
// Threads: the installed bodies are atomic; any thread may call while another installs.
#pragma once

#include <cstddef>
#include <span>

#include "framework/types/qv_string.h"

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
};

// The rows, in the order in which names are compared.
std::span<const LegacyFunction> LegacyFunctions();
// The row of the name (byte for byte), or null.
const LegacyFunction* FindLegacyFunction(const QVString& name);

// The body installed for a row of the table.
LegacyBody InstalledLegacyBody(const LegacyFunction& function);
// Installs the body of the named function; null puts back NotServedLegacyBody. Returns the body
// installed before; null, installing nothing, for a name without a row.
LegacyBody SetLegacyBody(const QVString& name, LegacyBody body);

// The message of a function whose body is not part of this build.
QVString LegacyNotServedMessage();
// The body of such a function: -9 and LegacyNotServedMessage in the message buffer.
int NotServedLegacyBody(LegacyCall& call);
