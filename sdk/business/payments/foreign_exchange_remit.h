// FERemit: the business manager of foreign-exchange remittances. Its four names are "SDK"
// followed by the host transaction code; Execute takes the prefix off and runs the operation of
// the code:
//   NTOPRRTA  a remittance entered, business code "N07010" (this unit's source);
//   NTQRYRTA  the entered remittances, "N07010", optionally only those of one reference;
//   NTRTAINF  a remittance's information, sent as it comes;
//   NTOPRIRM  an inward remittance entered, business code "N07060" (remittance_queries.cpp).
//
// Results: 0 success; -1 the host call failed; -3 a missing section, an unsettled business mode or
// a refused field, nothing sent; -9 an unserved name ("Function is not supported by FERemit
// Module. FuncName=<name>"). Only constants; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class FERemit final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  int SubmitRemittance(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int ListRemittances(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error);
  int GetRemittanceInfo(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                        QVString& error);
  int SubmitInwardRemittance(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                             QVString& error);

 private:
  const QVString remittanceCode_ = "N07010";
  const QVString inwardRemittanceCode_ = "N07060";
};
