// The texts the C interface writes into buffers its callers own: the 256-byte message buffer of
// every export, TraceLog's 200-byte buffer and the 65,536-byte result arrays of the older
// fixed-argument functions.
//
// A text that does not fit a message or trace buffer is cut, never run past the buffer: at most
// size - 1 bytes, ending on a character boundary of the active ANSI code page (a double-byte
// character of code page 936 or 950, a UTF-8 sequence of code page 65001, is kept whole or left
// out whole), then a zero byte. A result that does not fit a caller's result array is refused
// instead (FillCallerResultArray), so that a caller never reads a cut result as a whole one.
//
// No state; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/dispatch/legacy_functions.h"
#include "sdk/dispatch/message_buffer.h"
#include "framework/types/qv_string.h"

inline constexpr size_t kTraceBufferSize = 200;
// The size of the result arrays that callers of GetAccInfo, ListMode, ListAccount,
// QueryAgentList and GetNewNotice pass.
inline constexpr size_t kCallerResultArraySize = kLegacyResultArraySize;

// Writes the text, cut to kMessageBufferSize - 1 bytes (CopyToMessageBuffer), and a zero byte.
// A null buffer is left alone.
void WriteMessageBuffer(char* buffer, std::string_view text);
// The same for a trace buffer (kTraceBufferSize - 1 bytes).
void WriteTraceBuffer(char* buffer, std::string_view text);
// The text of a message buffer: up to its zero byte, at most kMessageBufferSize bytes read.
std::string ReadMessageBuffer(const char* buffer);

// Copies the text and its zero byte into a caller's result array of kCallerResultArraySize
// bytes and returns its length; a text of kCallerResultArraySize bytes or more raises TException
// (the message of ResultBufferTooSmallMessage) after writing a zero byte at the start.
int FillCallerResultArray(char* array, const QVString& text);
