/*
 * Turns failures into text and carries text results out to callers. An exception caught at an
 * entry becomes a string in FailureText, which lands either in the caller's buffer or in a
 * per-thread array that keeps it until the next clear or set. Both paths share the same truncating
 * copy.
 */
#include "store_entry.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "store_texts.h"

namespace gdm_store {

namespace {

constexpr size_t kErrorTextCapacity = 255;

// A fixed array, so that the thread-local storage needs no destructor (a thread-local with one
// would keep the library from being unloaded).
thread_local char t_lastError[kErrorTextCapacity + 1];

}  // namespace

void WriteErrorText(char* errorText, std::string_view text) noexcept {
  if (errorText == nullptr) return;
  // A 300-byte text is cut to 255 bytes with the NUL at index 255, so the buffer needs 256 bytes.
  const size_t count = text.size() < kErrorTextCapacity ? text.size() : kErrorTextCapacity;
  std::memcpy(errorText, text.data(), count);
  errorText[count] = '\0';
}

void ClearLastError() noexcept { t_lastError[0] = '\0'; }

void SetLastError(std::string_view text) noexcept {
  // An empty text would read as "no error" in GetLastStoreError, which tests the first byte;
  // FailureText returns one when memory runs out.
  WriteErrorText(t_lastError, text.empty() ? std::string_view(kInternalFailureText) : text);
}

int32_t GetLastStoreError(char* errorText) noexcept {
  WriteErrorText(errorText, t_lastError);
  return t_lastError[0] == '\0' ? 0 : -1;
}

std::string FailureText(std::exception_ptr failure) noexcept {
  try {
    try {
      std::rethrow_exception(failure);
    } catch (const TException& e) {
      return e.GetMessage();
    } catch (const std::exception& e) {
      return std::string(kInternalFailureText) + e.what();
    } catch (...) {
      return std::string(kInternalFailureText) + "unknown exception";
    }
  } catch (...) {
    // Building the text itself ran out of memory.
    return std::string();
  }
}

void ThrowKeyMissing(const std::string& key) {
  throw TException(std::string(kKeyMissingText) + key);
}

void ThrowIndexOutOfRange(const std::string& key, const std::string& where) {
  throw TException(std::string(kIndexOutOfRangeText) + key + "," + where);
}

void ReturnText(std::string_view text, char** out, uint32_t* length) {
  if (text.size() >= std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("text longer than 4 GB");
  }
  // The extra zeroed byte terminates the text, and gives an empty text a real one-byte buffer.
  char* buffer = static_cast<char*>(std::calloc(text.size() + 1, 1));
  if (buffer == nullptr) throw std::bad_alloc();
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  *length = static_cast<uint32_t>(text.size());
  *out = buffer;
}

}  // namespace gdm_store
