/*
 * Keeps, for each thread, a cancel test that holds for the lifetime of a scope object, and a count
 * of the requests noted there.
 */
#include "qvplatform/exchange_cancel.h"

#include <utility>

namespace platform {
namespace {

ExchangeCancelTest& ThreadTest() {
  thread_local ExchangeCancelTest test;
  return test;
}

thread_local uint64_t t_requests_sent = 0;

}  // namespace

ExchangeCancelScope::ExchangeCancelScope(ExchangeCancelTest test)
    : previous_(std::exchange(ThreadTest(), std::move(test))) {}

// Restores the test found at construction, so nested scopes must end in reverse order, on the
// thread that made them.
ExchangeCancelScope::~ExchangeCancelScope() { ThreadTest() = std::move(previous_); }

bool ExchangeCancelled() {
  const ExchangeCancelTest& test = ThreadTest();
  return test && test();
}

void NoteRequestSent() { ++t_requests_sent; }

uint64_t RequestsSent() { return t_requests_sent; }

}  // namespace platform
