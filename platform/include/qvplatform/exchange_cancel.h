// The cancelling of a thread's exchanges with the bank. An exchange waits for the bank up to the
// channel's time-out; a thread that must stop sooner (a user's session when the program ends)
// sets its cancel test for the exchanges it runs (ExchangeCancelScope), and the transport asks
// it while it waits (ExchangeCancelled, about once a second), ending the exchange as failed once
// the test holds. The test belongs to the thread: every module of the process that runs an
// exchange on it sees the same one. Without a scope nothing is cancelled.
//
// Threads: the scope and the test belong to the calling thread; the test runs on it and must be
// cheap (an atomic flag).
#pragma once

#include <functional>

#include "qvplatform/api.h"

namespace platform {

using ExchangeCancelTest = std::function<bool()>;

// Sets the calling thread's cancel test while it lives; the test it replaces comes back after it.
class QVP_API ExchangeCancelScope {
 public:
  explicit ExchangeCancelScope(ExchangeCancelTest test);
  ~ExchangeCancelScope();
  ExchangeCancelScope(const ExchangeCancelScope&) = delete;
  ExchangeCancelScope& operator=(const ExchangeCancelScope&) = delete;

 private:
  ExchangeCancelTest previous_;
};

// Whether the calling thread's exchange is to end now (false without a test).
QVP_API bool ExchangeCancelled();

}  // namespace platform
