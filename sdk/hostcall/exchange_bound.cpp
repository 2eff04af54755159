/*
 * Counts the exchanges of one host call and yields the text that ends it, with the limit read once
 * at construction so that a changed setting affects only later calls.
 */
#include "sdk/hostcall/exchange_bound.h"

#include <string>
#include <utility>

#include "qvplatform/log.h"
#include "qvplatform/settings.h"

int64_t HostCallExchangeLimit() {
  int64_t limit = 0;
  if (platform::ReadSettingInt(kHostCallExchangeLimitSetting, &limit) && limit > 0) return limit;
  platform::LogWarning("HostCallExchangeLimit is not a positive integer; using " +
                       std::to_string(kDefaultHostCallExchangeLimit));
  return kDefaultHostCallExchangeLimit;
}

QVString ExchangeLimitMessage(const QVString& code, int64_t limit) {
  return "[EasyComm]The host asked for more than " + std::to_string(limit) + " exchanges of " +
         code + ".";
}

QVString RepeatedKeyMessage(const QVString& code) {
  return "[EasyComm]The host repeated the resume key of " + code + ".";
}

ExchangeBound::ExchangeBound(QVString code)
    : code_(std::move(code)), limit_(HostCallExchangeLimit()) {}

QVString ExchangeBound::Continue() {
  // With a limit of 3, the first two replies asking for more return empty and the third returns
  // the text, so a fourth exchange is not made.
  if (++exchanges_ >= limit_) return ExchangeLimitMessage(code_, limit_);
  return QVString();
}

QVString ExchangeBound::Continue(const QVString& sentKey, const QVString& receivedKey) {
  if (sentKey == receivedKey) return RepeatedKeyMessage(code_);
  return Continue();
}
