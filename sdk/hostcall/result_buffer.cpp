/*
 * Both writers refuse a text whose length an int cannot report before they copy anything.
 * NewResultBuffer allocates exactly the size that FillResultBuffer demands and leaves the copying
 * to it, so the bounds check stands in one place.
 */
#include "sdk/hostcall/result_buffer.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "framework/types/t_exception.h"

QVString ResultBufferTooSmallMessage(size_t textLength, size_t capacity) {
  return "[ResultBuffer] The result of " + std::to_string(textLength) +
         " bytes does not fit a buffer of " + std::to_string(capacity) + " bytes.";
}

namespace {

// The C interface reports lengths as int: a longer text cannot be described to the caller.
void CheckLengthFitsInt(const QVString& text) {
  if (text.size() >= static_cast<size_t>(std::numeric_limits<int>::max())) {
    throw TException(ResultBufferTooSmallMessage(text.size(), std::numeric_limits<int>::max()));
  }
}

}  // namespace

int FillResultBuffer(char* buffer, size_t capacity, const QVString& text) {
  if (buffer == nullptr) capacity = 0;
  CheckLengthFitsInt(text);
  // Equality fails as well, because the zero byte needs room: a 10-byte text needs a capacity of
  // 11.
  if (text.size() >= capacity) {
    if (capacity > 0) buffer[0] = '\0';
    throw TException(ResultBufferTooSmallMessage(text.size(), capacity));
  }
  std::memset(buffer, 0, text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

int NewResultBuffer(char*& buffer, const QVString& text) {
  buffer = nullptr;
  CheckLengthFitsInt(text);
  char* allocated = new (std::nothrow) char[text.size() + 1];
  if (allocated == nullptr) throw TException("SDK0003");
  try {
    FillResultBuffer(allocated, text.size() + 1, text);
  } catch (...) {
    delete[] allocated;
    throw;
  }
  // Handed over only after the fill succeeded; after an exception the caller's pointer is null and
  // nothing is left to release.
  buffer = allocated;
  return static_cast<int>(text.size());
}
