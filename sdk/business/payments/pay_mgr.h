// PayMgr: the business manager of payments (data type "2"). "Payment" and "GetPaymentInfo" hand
// the records of their interface sections to the legacy functions of the same names and return
// their records; "GetBatchPayOprRes" asks the host for the results of a batch payment and joins
// them to its payments (batch_pay_results.cpp).
//
// Results: 0 success; -1 the host call failed; -3 a required section is missing or holds no
// record; -9 an unserved name ("Function is not supported by PayMgr Module. FuncName=<name>");
// the legacy functions' own results pass unchanged. No state; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class PayMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // Summary SDKPAYRQX (record 0) and details SDKPAYDTX to the legacy Payment; reply NTQPAYRQZ.
  int Payment(QVIniPlus& request, QVIniPlus& reply, QVString& error);
  // Criteria SDKPAYQYX (record 0) to the legacy GetPaymentInfo; reply NTQPAYQYZ.
  int GetPaymentInfo(QVIniPlus& request, QVIniPlus& reply, QVString& error);
  // SDQPYRSTX sent as NTQPYRSTX with NTQPYRST; reply SDQPYRSTZ.
  int GetBatchPayOprRes(QVIniPlus& request, QVIniPlus& reply, QVString& error);
};
