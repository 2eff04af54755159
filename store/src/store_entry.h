// The one way every ordinal entry of the store runs: find the stripe of the key in the calling
// thread's container, take its lock (shared for reads, alone for writes), run the operation, and
// turn every failure into the entry's failure value and text. No exception leaves an entry.
//
// Failure texts: entries with an errorText buffer get the text there (at most 255 bytes and a
// NUL); entries without one leave it in the calling thread's last store error (ordinal 8).
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <shared_mutex>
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

// Runs body() and turns its failure into -1 with the text in errorText. body returns the entry's
// result and raises TException (or a standard exception) to fail; it takes the locks it needs
// through ReadStripe and WriteStripe.
template <typename Body>
int32_t RunValueEntry(char* errorText, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    WriteErrorText(errorText, FailureText(std::current_exception()));
    return -1;
  }
}

// The same for the entries without errorText (Has, Delete, IniContainsKey): a failure gives
// failure and the text as the thread's last store error.
template <typename Result, typename Body>
Result RunSilentEntry(Result failure, Body&& body) noexcept {
  ClearLastError();
  try {
    return body();
  } catch (...) {
    SetLastError(FailureText(std::current_exception()));
    return failure;
  }
}

// Raised by a read under the shared lock that would have to create a value (a key, a field, a
// section) before it can answer; ReadStripe then runs the read again under the exclusive lock.
struct MustCreate {};

// The stripe of key in the calling thread's container (raises when the thread is not registered).
inline Stripe& StripeOfCallingThread(std::string_view key) {
  return ContainerOfCallingThread().StripeOf(key);
}

// Runs op on the maps of key's stripe under the shared lock, as const maps. When op raises
// MustCreate, it runs again on the same maps under the exclusive lock, not const, where it
// creates what it needs. op is a generic lambda whose two forms give the same result type; it
// writes no output before the point where it may raise MustCreate.
template <typename Op>
auto ReadStripe(std::string_view key, Op&& op) {
  Stripe& stripe = StripeOfCallingThread(key);
  try {
    std::shared_lock<StripeLock> lock(stripe.lock);
    return op(static_cast<const KeyedMaps&>(stripe));
  } catch (const MustCreate&) {
    // Created below, under the exclusive lock.
  }
  std::unique_lock<StripeLock> lock(stripe.lock);
  return op(static_cast<KeyedMaps&>(stripe));
}

// Runs op on the maps of key's stripe under the exclusive lock.
template <typename Op>
auto WriteStripe(std::string_view key, Op&& op) {
  Stripe& stripe = StripeOfCallingThread(key);
  std::unique_lock<StripeLock> lock(stripe.lock);
  return op(static_cast<KeyedMaps&>(stripe));
}

}  // namespace gdm_store
