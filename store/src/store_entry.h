// The one way every ordinal entry of the store runs: find the calling thread's container, take
// its lock, run the operation, and turn every failure into the entry's failure value and text.
// No exception leaves an entry.
//
// Failure texts: entries with an errorText buffer get the text there (at most 255 bytes and a
// NUL); entries without one leave it in the calling thread's last store error (ordinal 8).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "data_container.h"
#include "thread_registry.h"
#include "framework/types/t_exception.h"

namespace gdm_store {

// Copies at most 255 bytes of text and a NUL into errorText; nothing when errorText is null.
void WriteErrorText(char* errorText, std::string_view text) noexcept;

// The calling thread's last store error: cleared by every entry without errorText when it
// starts, set when it fails.
void ClearLastError() noexcept;
void SetLastError(std::string_view text) noexcept;
// Ordinal 8: copies the last error into errorText; 0 when there is none, -1 when there is one.
int32_t GetLastStoreError(char* errorText) noexcept;

// The text of a failure caught at an entry.
std::string FailureText(std::exception_ptr failure) noexcept;

// Raises TException with kKeyMissingText + key.
[[noreturn]] void ThrowKeyMissing(const std::string& key);
// Raises TException with kIndexOutOfRangeText + key + "," + where (for example "index=5").
[[noreturn]] void ThrowIndexOutOfRange(const std::string& key, const std::string& where);

// Hands text to the caller as a returned text: a zero-filled buffer of length + 1 bytes holding
// every byte of text, owned by the caller until FreeStoreBuffer. Outputs are written only on
// success.
void ReturnText(std::string_view text, char** out, uint32_t* length);

// Whether index addresses an element of a sequence of size elements.
inline bool IsElementIndex(int32_t index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) < size;
}

// Runs op(container) with the calling thread's container locked; op returns the entry's result
// and raises TException (or a standard exception) to fail. A failure gives -1 with its text in
// errorText.
template <typename Op>
int32_t RunValueEntry(char* errorText, Op&& op) noexcept {
  try {
    DataContainer& container = ContainerOfCallingThread();
    auto lock = container.Lock();
    return op(container);
  } catch (...) {
    WriteErrorText(errorText, FailureText(std::current_exception()));
    return -1;
  }
}

// The same for the entries without errorText (Has, Delete, IniContainsKey): a failure gives
// failure and the text as the thread's last store error.
template <typename Result, typename Op>
Result RunSilentEntry(Result failure, Op&& op) noexcept {
  ClearLastError();
  try {
    DataContainer& container = ContainerOfCallingThread();
    auto lock = container.Lock();
    return op(container);
  } catch (...) {
    SetLastError(FailureText(std::current_exception()));
    return failure;
  }
}

}  // namespace gdm_store
