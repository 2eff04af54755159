// BATransfer: the business manager of big-amount transfers, business code "N15011". Its five
// names are "SDK" followed by the host transaction code; Execute takes the prefix off and runs the
// operation of the code, which sends exactly that host transaction:
//   NTQRYPTL  the parent and child accounts, each child joined to its parent's name;
//   NTQRYFSB, NTFMTINF  queries sent as they come (sections NTQRYFSBX and NTGMTINFX);
//   NTOPRFMT  one transfer entered (big_amount_transfer_operations.cpp);
//   NTQRYFMT  the entered transfers, page by page (big_amount_transfer_operations.cpp).
//
// Results: 0 success; -1 the host call failed; -3 a missing section or a refused field; -9 an
// unserved name ("Function is not supported by BATrsanfer Module. FuncName=<name>", the module
// word spelled as the bank's clients know it). Only constants; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class BATransfer final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  int NTQRYPTL(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int NTQRYFSB(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int NTOPRFMT(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int NTQRYFMT(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int NTFMTINF(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);

 private:
  const QVString businessCode_ = "N15011";
};
