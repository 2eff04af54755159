// What every ordinal entry shares: the guard that keeps exceptions inside the library and turns
// them into the calling thread's last error (and the caller's error buffer), and the checked
// moves of bytes across the C boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "thread_state.h"

namespace qvcrypt {

// Copies the text, cut to size - 1 bytes and zero-terminated, into a caller's buffer (when there
// is one).
void CopyErrorText(char* buffer, size_t size, const std::string& text) noexcept;

// Records a failure as the last error and in the caller's error buffer.
void ReportFailure(const char* text, char* errorBuffer, size_t errorSize) noexcept;

// Runs the body of an entry that returns a flag: 1 when the body returns, 0 when it throws.
template <typename Body>
int32_t RunFlagEntry(char* errorBuffer, size_t errorSize, Body&& body) noexcept {
  try {
    ClearLastError();
    body();
    return 1;
  } catch (const std::exception& error) {
    ReportFailure(error.what(), errorBuffer, errorSize);
  } catch (...) {
    ReportFailure("unexpected failure", errorBuffer, errorSize);
  }
  return 0;
}

template <typename Body>
int32_t RunFlagEntry(Body&& body) noexcept {
  return RunFlagEntry(nullptr, 0, std::forward<Body>(body));
}

// The caller's input bytes; CryptError for a negative length or a null pointer with a length.
std::string_view InputBytes(const char* data, int32_t length);
// A zero-terminated input text; CryptError for a null pointer.
std::string_view InputText(const char* text, const char* what);

// Writes bytes into a caller's output buffer of `capacity` bytes and their count into *length;
// CryptError when they do not fit or a pointer is null.
void CopyToFixedBuffer(std::string_view bytes, char* out, size_t capacity, int32_t* length);

// Writes exactly bytes.size() bytes, then a zero byte, through a caller's buffer pointer (the
// ciphers' "address of the pointer to a buffer of length + 1"); with `terminate` false no zero is
// written (RC4's buffer has only the data's length).
void CopyToCallerBuffer(std::string_view bytes, char** out, bool terminate);

// A zero-terminated copy in a buffer of the library (freed by ordinal 4) and its length.
void ReturnLibraryBuffer(std::string_view bytes, char** out, int32_t* length);

// Empty outputs of an entry before it runs, so that a failure leaves nothing behind (each
// ignores a null pointer).
void ClearLength(int32_t* length) noexcept;
void ClearText(char* out) noexcept;

// The failure of an ordinal whose function this build does not have yet.
[[noreturn]] void ThrowNotSupported(const char* name);

}  // namespace qvcrypt
