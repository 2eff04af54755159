#include "qvplatform/exchange_cancel.h"

#include <utility>

namespace platform {
namespace {

ExchangeCancelTest& ThreadTest() {
  thread_local ExchangeCancelTest test;
  return test;
}

}  // namespace

ExchangeCancelScope::ExchangeCancelScope(ExchangeCancelTest test)
    : previous_(std::exchange(ThreadTest(), std::move(test))) {}

ExchangeCancelScope::~ExchangeCancelScope() { ThreadTest() = std::move(previous_); }

bool ExchangeCancelled() {
  const ExchangeCancelTest& test = ThreadTest();
  return test && test();
}

}  // namespace platform
