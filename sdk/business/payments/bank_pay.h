// CBankPay: the business manager of agency payments, business code "N09010". Its function names
// are the host transaction codes themselves: "NTOPRAGP" submits agency payments, "NTAGPLST" lists
// them, "NTAGPINF" and "NTQAPRST" go to the host as they come and come back with their defined
// output sections.
//
// Results: 0 success; -1 the host call failed; -3 a missing section, an unsettled business mode or
// a refused field; -9 an unserved name ("Function is not supported by BankPay Module.
// FuncName=<name>"). The manager holds only constants; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class CBankPay final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // Mode section NTOPRMODX, payments NTOPRAGPX1 (every record, checked and completed in place).
  int SubmitAgencyPayment(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error);
  // Filter NTAGPLSTX1; reply NTAGPLSTZ1 without BUSSTS.
  int ListAgencyPayments(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error);

 private:
  const QVString businessCode_ = "N09010";
};
