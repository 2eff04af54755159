// The big-amount transfer entry (NTOPRFMT) and list (NTQRYFMT) on the family's shared submission
// and list-query procedures.
#include "sdk/business/payments/big_amount_transfer.h"
#include "sdk/business/payments/operation_list_query.h"
#include "sdk/business/payments/operation_submission.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

// The transaction code filter: none (sent as "***"), "PTS" or "STP"; a given code goes on as
// the caller wrote it.
bool TransactionCodeFilter(QVProperty& filter, QVString& error) {
  QVString& code = filter["TRSCOD"];
  const QVString trimmed = code.Trim();
  if (trimmed.empty()) {
    code = "***";
  } else if (trimmed != "PTS" && trimmed != "STP") {
    error = "SDKBT01";
    return false;
  }
  return true;
}

}  // namespace

int BATransfer::NTOPRFMT(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  OperationSubmission submission;
  submission.sections = "NTBUSMODY; NTOPRFMTX";
  submission.modeSection = "NTBUSMODY";
  submission.operationSection = "NTOPRFMTX";
  submission.businessCode = businessCode_;
  submission.recordSteps = {
      ExecutionTimeDefaultsStep(EmptyTest::kExact),
      FixedFieldStep("SQRNBR", ""),
      FixedFieldStep("ATHFLG", "N"),
  };
  submission.removedSections = {kContinuationSection};
  return RunOperationSubmission(submission, code, request, reply, error);
}

int BATransfer::NTQRYFMT(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  OperationListQuery query;
  query.inputSection = "NTQRYGMTY";
  query.steps = {
      BusinessCodeStep(businessCode_),
      &TransactionCodeFilter,
      AmountDefaultsStep(EmptyTest::kExact),
      OperatorDefaultStep(EmptyTest::kExact),
      DateFlagStep(EmptyTest::kTrimmed),
      DateAndAmountChecksStep(),
      AmountOrderStep(),
  };
  query.paged = true;
  return RunOperationListQuery(query, code, request, reply, error);
}
