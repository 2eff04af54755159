// The intraday business of CashPoolForeign: borrowing (NTDAYBRW on NTDAYBRWX, transaction code
// "DBRW") and repayment (NTPYOOPR on NTPYOOPRX, "DPYO") as operation submissions under the cash
// pool's business code, each one single exchange whose failed results are marked; and the list of
// intraday trades (NTUDYTRD on NTUDYTRDX) as an operation list query, filtered by transaction
// code.
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/business/payments/operation_list_query.h"
#include "sdk/business/payments/operation_submission.h"

namespace {

constexpr char kBorrowCode[] = "DBRW";
constexpr char kRepayCode[] = "DPYO";
constexpr char kTransactionCodeField[] = "TRSCOD";

// Record 0 of the operation section completed with the transaction code, ATHFLG "N" and the
// execution time defaults, sent once; NTOPRRTNZ marked.
OperationSubmission IntradaySubmission(const QVString& section, const char* transactionCode,
                                       const QVString& businessCode) {
  OperationSubmission submission;
  submission.sections = QVString("NTOPRMODX; ") + section;
  submission.operationSection = section;
  submission.businessCode = businessCode;
  submission.recordSteps = {FixedFieldStep(kTransactionCodeField, transactionCode),
                            FixedFieldStep("ATHFLG", "N"),
                            ExecutionTimeDefaultsStep(EmptyTest::kTrimmed)};
  submission.singleExchange = true;
  submission.resultSection = "NTOPRRTNZ";
  return submission;
}

// TRSCOD, untrimmed, must be empty or one of the intraday codes; an empty one is sent empty.
bool TransactionCodeStep(QVProperty& filter, QVString& error) {
  const QVString code = filter.GetValue(kTransactionCodeField);
  if (code.empty() || code == kBorrowCode || code == kRepayCode) return true;
  error = "SDKWH03";
  return false;
}

}  // namespace

int CashPoolForeign::BorrowIntraday(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                                    QVString& error) {
  return RunOperationSubmission(IntradaySubmission("NTDAYBRWX", kBorrowCode, businessCode_), code,
                                request, response, error);
}

int CashPoolForeign::RepayIntraday(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                                   QVString& error) {
  return RunOperationSubmission(IntradaySubmission("NTPYOOPRX", kRepayCode, businessCode_), code,
                                request, response, error);
}

int CashPoolForeign::ListIntradayTrades(const QVString& code, QVIniPlus& request,
                                        QVIniPlus& response, QVString& error) {
  OperationListQuery query;
  query.inputSection = "NTUDYTRDX";
  query.steps = {BusinessCodeStep(businessCode_),
                 AmountDefaultsStep(EmptyTest::kTrimmed),
                 OperatorDefaultStep(EmptyTest::kTrimmed),
                 DateAndAmountChecksStep(),
                 AmountOrderStep(),
                 DateFlagStep(EmptyTest::kTrimmed),
                 TransactionCodeStep};
  return RunOperationListQuery(query, code, request, response, error);
}
