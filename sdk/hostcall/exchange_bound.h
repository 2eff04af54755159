// The bound on a continued host call, shared by the host-call wrappers and the request definition
// engine's resume loop: a call makes at most HostCallExchangeLimit() exchanges (the setting
// "HostCallExchangeLimit", 10,000 by default), and a reply whose resume key equals the key just
// sent ends it. A host that keeps asking for more thus ends the call with a text instead of
// driving it for ever.
#pragma once

#include <cstdint>

#include "framework/types/qv_string.h"

inline constexpr char kHostCallExchangeLimitSetting[] = "HostCallExchangeLimit";
inline constexpr int64_t kDefaultHostCallExchangeLimit = 10000;

// The bound in force: the setting when it is a positive integer, else the default.
int64_t HostCallExchangeLimit();
QVString ExchangeLimitMessage(const QVString& code, int64_t limit);
QVString RepeatedKeyMessage(const QVString& code);

// Counts the exchanges of one call of the transaction code.
class ExchangeBound {
 public:
  explicit ExchangeBound(QVString code);

  // After an exchange whose reply asks for another: empty to go on, else the text ending the call.
  QVString Continue();
  // The same for a reply that returned a resume key: a key equal to the one sent also ends it.
  QVString Continue(const QVString& sentKey, const QVString& receivedKey);

 private:
  QVString code_;
  int64_t limit_;
  int64_t exchanges_ = 0;
};
