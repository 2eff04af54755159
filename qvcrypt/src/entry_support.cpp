// Shared pieces of the ordinal entries.
#include "entry_support.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "crypt_error.h"

namespace qvcrypt {

void CopyErrorText(char* buffer, size_t size, const std::string& text) noexcept {
  if (buffer == nullptr || size == 0) return;
  // One byte is kept for the zero: a text of 10 bytes in a buffer of 8 is cut to 7 bytes, and the
  // zero lands at index 7.
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Building the message allocates memory and may throw, which must not leave a noexcept function.
// The handler therefore falls back to a fixed text.
void ReportFailure(const char* text, char* errorBuffer, size_t errorSize) noexcept {
  try {
    const std::string message = std::string("QVCrypt: ") + text;
    SetLastError(message);
    CopyErrorText(errorBuffer, errorSize, message);
  } catch (...) {
    SetLastError("");
    CopyErrorText(errorBuffer, errorSize, "QVCrypt: out of memory");
  }
}

std::string_view InputBytes(const char* data, int32_t length) {
  if (length < 0) throw CryptError("negative length");
  // Tested before the pointer, so a null pointer with length 0 counts as valid empty input.
  // Callers that need content check for empty themselves.
  if (length == 0) return {};
  if (data == nullptr) throw CryptError("no input data");
  return std::string_view(data, static_cast<size_t>(length));
}

std::string_view InputText(const char* text, const char* what) {
  if (text == nullptr) throw CryptError(std::string("no ") + what);
  return std::string_view(text);
}

// Writes no terminating zero; the caller must go by *length. Nothing is written when the bytes do
// not fit.
void CopyToFixedBuffer(std::string_view bytes, char* out, size_t capacity, int32_t* length) {
  if (out == nullptr || length == nullptr) throw CryptError("no output buffer");
  if (bytes.size() > capacity) throw CryptError("the result does not fit the output buffer");
  std::memcpy(out, bytes.data(), bytes.size());
  *length = static_cast<int32_t>(bytes.size());
}

// The capacity is not known here: the caller's buffer must hold bytes.size() bytes, and one more
// when terminate is true.
void CopyToCallerBuffer(std::string_view bytes, char** out, bool terminate) {
  if (out == nullptr || *out == nullptr) throw CryptError("no output buffer");
  if (!bytes.empty()) std::memcpy(*out, bytes.data(), bytes.size());
  if (terminate) (*out)[bytes.size()] = '\0';
}

void ReturnLibraryBuffer(std::string_view bytes, char** out, int32_t* length) {
  if (out == nullptr) throw CryptError("no output pointer");
  // The limit leaves room for the added zero: the largest accepted size is INT32_MAX - 1, so size
  // + 1 still fits an int32_t.
  if (bytes.size() >= static_cast<size_t>(INT32_MAX)) throw CryptError("the result is too large");
  char* buffer = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (buffer == nullptr) throw CryptError("out of memory");
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = '\0';
  *out = buffer;
  // The length is optional here, unlike in CopyToFixedBuffer, because the zero byte also marks the
  // end of a text.
  if (length != nullptr) *length = static_cast<int32_t>(bytes.size());
}

void ClearLength(int32_t* length) noexcept {
  if (length != nullptr) *length = 0;
}

void ClearText(char* out) noexcept {
  if (out != nullptr) out[0] = '\0';
}

void ThrowNotSupported(const char* name) {
  throw CryptError(std::string(name) + " is not available in this build");
}

}  // namespace qvcrypt
