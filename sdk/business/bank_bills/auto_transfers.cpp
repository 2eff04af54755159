// The automatic transfer query over a date range and an amount range, paged on CTNKEY: the road
// of the operation list queries, whose amount defaults and checks it shares.
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/payments/operation_list_query.h"

int PBankBill::QueryAutoTransfers(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                  QVString& error) {
  OperationListQuery query;
  query.inputSection = "NTATOTRSY";
  query.steps = {AmountDefaultsStep(EmptyTest::kTrimmed), DateAndAmountChecksStep(),
                 AmountOrderStep()};
  query.paged = true;
  return RunOperationListQuery(query, code, request, reply, error);
}
