// The operations of CashPoolForeign that are not served yet: each answers -9 naming itself. An
// operation's own file replaces its line here.
#include "sdk/business/cash_pool/cash_pool_foreign.h"

namespace {

int NotServedYet(const char* operation, QVString& error) {
  error = QVString("Function is not supported by CashPoolForeign Module. Method=") + operation;
  return -9;
}

}  // namespace

int CashPoolForeign::BorrowIntraday(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("BorrowIntraday", error);
}
int CashPoolForeign::RepayIntraday(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("RepayIntraday", error);
}
int CashPoolForeign::ListIntradayTrades(const QVString&, QVIniPlus&, QVIniPlus&, QVString& error) {
  return NotServedYet("ListIntradayTrades", error);
}
