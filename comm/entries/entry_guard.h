// The one guard of every export: it runs the export's body on the calling thread's state while
// holding that state's lock, lets no exception out, and turns a failure into the export's failure
// value and, where the export has one, its error text (at most 255 bytes and a zero byte, cut
// before a double-byte character that would not fit; state/error_text.h).
//
// A body of a flag export returns true (success) or false (failure without a text), or throws
// TException with the failure text; any other exception becomes a text that says what happened.
// The lock is not recursive: an export's body works through the layers and never calls an entry.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "comm/state/error_text.h"
#include "comm/state/thread_states.h"
#include "framework/types/t_exception.h"

namespace qvcom {

// What a flag export does with a null error buffer.
enum class NullErrorBuffer {
  kLeaveAlone,   // no text is written
  kUseFallback,  // the text goes to the thread's fallback error buffer
};

// The body's flag, or 0 with the failure's text written into `target` (when not null).
template <typename Body>
int32_t TryFlagBody(char* target, Body&& body) noexcept {
  try {
    return body() ? 1 : 0;
  } catch (const TException& failure) {
    WriteErrorText(target, failure.GetMessage());
  } catch (const std::exception& failure) {
    WriteErrorText(target, UnexpectedFailureText(&failure));
  } catch (...) {
    WriteErrorText(target, UnexpectedFailureText(nullptr));
  }
  return 0;
}

template <typename Body>
int32_t RunFlagExport(char* error, NullErrorBuffer nullRule, Body&& body) noexcept {
  try {
    const ThreadStateHandle cell = CurrentThreadState();
    std::lock_guard<std::mutex> lock(cell->mutex);
    char* target = error;
    if (target == nullptr && nullRule == NullErrorBuffer::kUseFallback) {
      target = cell->data.fallback_error.data();
    }
    return TryFlagBody(target, [&] { return body(cell->data); });
  } catch (...) {
    // No state could be made for the thread: nothing to write into.
  }
  return 0;
}

// The same for InitThreadGlobalData, which takes the calling thread's lock (with the main
// thread's) itself; a null error buffer gets no text.
template <typename Body>
int32_t RunUnlockedFlagExport(char* error, Body&& body) noexcept {
  return TryFlagBody(error, std::forward<Body>(body));
}

// An export with a value of its own (or none): the body's value, or `failure` when it throws.
template <typename Result, typename Body>
Result RunValueExport(Result failure, Body&& body) noexcept {
  try {
    const ThreadStateHandle cell = CurrentThreadState();
    std::lock_guard<std::mutex> lock(cell->mutex);
    return body(cell->data);
  } catch (...) {
    return failure;
  }
}

template <typename Body>
void RunVoidExport(Body&& body) noexcept {
  RunValueExport(0, [&](ThreadGlobalData& state) {
    body(state);
    return 0;
  });
}

}  // namespace qvcom
