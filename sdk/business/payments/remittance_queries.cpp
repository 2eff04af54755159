// The remittance list (NTQRYRTA) with its reference filter, the remittance information query
// (NTRTAINF) and the inward remittance (NTOPRIRM).
#include "sdk/business/payments/foreign_exchange_remit.h"
#include "sdk/business/payments/operation_list_query.h"
#include "sdk/business/payments/operation_submission.h"
#include "sdk/business/payments/payment_requests.h"

namespace {

constexpr char kListSection[] = "NTRTALSTZ1";

// With a reference in the filter (not blank), the reply becomes the listed remittances of exactly
// that reference and nothing else.
void KeepReference(const QVProperty& filter, QVIniPlus& reply) {
  const QVString reference = filter.GetValue("YURREF");
  if (reference.Trim().empty()) return;
  QVPropertyVector kept;
  for (const QVProperty& remittance : reply[kListSection]) {
    // The blank test above trims, but this match is exact: a filter of "R1 " does not keep a
    // remittance with "R1".
    if (remittance.GetValue("YURREF") == reference) kept.push_back(remittance);
  }
  // The matches are copied out before this, because clearing drops every section of the reply.
  // When nothing matches, the list section is set from an empty vector.
  reply.clear();
  reply.SetVecProperty(kListSection, kept);
}

}  // namespace

int FERemit::ListRemittances(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                             QVString& error) {
  OperationListQuery query;
  query.inputSection = "NTQRYRTAX1";
  // The order matters: amount defaults come before the checks that read them, and the amount
  // comparison comes last because it needs both amounts already checked. An empty MINAMT thus
  // reaches the checks as "0.00".
  query.steps = {
      BusinessCodeStep(remittanceCode_),
      AmountDefaultsStep(EmptyTest::kExact),
      OperatorDefaultStep(EmptyTest::kExact),
      DateFlagStep(EmptyTest::kTrimmed),
      FieldDefaultStep("AUTSTR", "AUTNTEBNKFINAPD", EmptyTest::kExact),
      FieldDefaultStep("RTNSTR", "SRFDCBV", EmptyTest::kExact),
      DateAndAmountChecksStep(),
      AmountOrderStep(),
  };
  query.shaping = &KeepReference;
  return RunOperationListQuery(query, code, request, reply, error);
}

int FERemit::GetRemittanceInfo(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                               QVString& error) {
  // No default or field check is applied; the section only has to be present.
  return RunPlainQuery(code, "NTRTAINFX1", request, reply, error);
}

int FERemit::SubmitInwardRemittance(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                    QVString& error) {
  OperationSubmission submission;
  submission.sections = "NTOPRMODX; NTOPRIRMX";
  submission.operationSection = "NTOPRIRMX";
  submission.businessCode = inwardRemittanceCode_;
  // The mode section is left at its default, "NTOPRMODX", which is also the first name in the
  // section list above.
  submission.afterMode = VersionFlagStep(submission.modeSection);
  // everyRecord stays false, so these steps complete record 0 only. The execution time keeps a
  // value the caller gave, while both flags are overwritten.
  submission.recordSteps = {
      ExecutionTimeDefaultsStep(EmptyTest::kExact),
      FixedFieldStep("DRTFLG", "Y"),
      FixedFieldStep("ATHFLG", "N"),
  };
  submission.resultSection = "NTIRMRTNZ";
  return RunOperationSubmission(submission, code, request, reply, error);
}
