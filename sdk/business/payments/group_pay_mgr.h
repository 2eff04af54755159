// QVGroupPayMgr: the business manager of the payment limits of a group's accounts. Its four names
// are "SDK" followed by the host transaction code:
//   NTLMTADD, NTLMTUPD  a limit setting added or changed: its four limit flags BITMA1 to BITMA4
//                       checked and joined into BITMAP, the amounts of set flags required, the
//                       period checked;
//   NTLMTCNL            a setting cancelled, sent as it comes;
//   NTQRYLMT            the settings listed, each reply record's BITMAP split back into the four
//                       flags (payment_limit_query.cpp).
// After every served call the reply loses its continuation section CLTDALCOD.
//
// Results: 0 success; -1 the host call failed; -3 a missing section or a refused field, nothing
// sent; -9 an unserved name ("Function is not supported by QVGroupPayMgr Module. FuncName=<name>").
// Only constants; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class QVGroupPayMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  int SetPaymentLimit(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int CancelPaymentLimit(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error);
  int QueryPaymentLimits(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error);
};

// The limit kinds: the flag field of kind n is "BITMA" followed by n.
inline constexpr int kLimitKinds = 4;
