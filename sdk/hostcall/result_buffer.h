// Result buffers of the C interface: the zero-terminated copy of a result text that an export
// hands to the application, either written into a buffer the caller owns (FillResultBuffer) or
// allocated by this module (NewResultBuffer) and released by its FreeBuffer export with delete[].
//
// Every writer is told the capacity of the buffer it writes into; a text that does not fit fails
// the call with TException and writes nothing but a terminating zero byte (when the buffer holds
// at least one byte), so that a caller never reads a cut or stale result as a whole one.
//
// No state; any thread.
#pragma once

#include <cstddef>

#include "framework/types/qv_string.h"

// The message of a text that does not fit: "SDK0003" is the message of exhausted memory; this
// one names the sizes, in bytes, of the text (without its zero byte) and of the buffer.
QVString ResultBufferTooSmallMessage(size_t textLength, size_t capacity);

// Sets the first length plus one bytes of the buffer to zero, copies the text's bytes to its
// start and returns the text's length. capacity is the number of bytes the buffer holds; a text
// of capacity bytes or more raises TException (ResultBufferTooSmallMessage) after writing a zero
// byte at the start of a buffer of at least one byte. A null buffer counts as capacity 0.
int FillResultBuffer(char* buffer, size_t capacity, const QVString& text);

// Allocates length plus one bytes with new[], stores the pointer into buffer and fills it; returns
// the text's length. TException "SDK0003" when the memory cannot be allocated (buffer is then
// null). The caller owns the buffer; the module's FreeBuffer export releases it with delete[].
int NewResultBuffer(char*& buffer, const QVString& text);
