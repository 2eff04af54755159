// The cancelling of a thread's exchanges with the bank. An exchange waits for the bank up to the
// channel's time-out; a thread that must stop sooner (a user's session when the program ends)
// sets its cancel test for the exchanges it runs (ExchangeCancelScope), and the transport asks
// it while it waits (ExchangeCancelled, about once a second), ending the exchange as failed once
// the test holds. The test belongs to the thread: every module of the process that runs an
// exchange on it sees the same one. Without a scope nothing is cancelled.
//
// A cancelled exchange may have reached the bank or not: the transport counts, per thread, the
// exchanges that handed bytes of their request to the bank's connection (NoteRequestSent), so
// that the thread tells by two readings of RequestsSent whether anything of its request went out.
//
// Threads: the scope and the test belong to the calling thread; the test runs on it and must be
// cheap (an atomic flag).
#pragma once

#include <cstdint>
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

// Counts an exchange of the calling thread that has sent bytes of its request (its header or
// body) to the bank's connection, whether it ended well, failed or was cancelled. The transport
// calls it once per such exchange.
QVP_API void NoteRequestSent();

// The exchanges of the calling thread counted by NoteRequestSent so far.
QVP_API uint64_t RequestsSent();

}  // namespace platform
