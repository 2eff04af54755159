/*
 * Routes the remittance functions by name and describes the entry of a remittance.
 * SubmitRemittance sends nothing itself: it fills an OperationSubmission with section names, fixed
 * fields and check functions, and RunOperationSubmission carries it out. SupplementFlag works on a
 * single remittance record, while SecondRecord works on the request, because it ties two sections
 * together.
 */
#include "sdk/business/payments/foreign_exchange_remit.h"

#include "sdk/business/payments/operation_submission.h"
#include "sdk/dispatch/business_table.h"

namespace {

constexpr char kRemittanceSection[] = "NTOPRRTAX1";
constexpr char kSecondRecordSection[] = "NTOPRRTAY1";

const BusinessTable<FERemit>& Operations() {
  static const BusinessTable<FERemit> table{{.module = "FERemit", .hostCode = &NameWithoutPrefix},
                                            {
                                                {"SDKNTOPRRTA", &FERemit::SubmitRemittance},
                                                {"SDKNTQRYRTA", &FERemit::ListRemittances},
                                                {"SDKNTRTAINF", &FERemit::GetRemittanceInfo},
                                                {"SDKNTOPRIRM", &FERemit::SubmitInwardRemittance},
                                            }};
  return table;
}

// RSV30Z keeps an exact "Y" and is cleared otherwise.
std::optional<RecordFault> SupplementFlag(QVProperty& record) {
  // The comparison is exact, so a lower-case y or a Y followed by a blank is cleared too. The step
  // corrects the field and never refuses the record.
  if (record["RSV30Z"] != "Y") record["RSV30Z"] = "";
  return std::nullopt;
}

// The second remittance record takes the reference of the first; each of its amount and account
// pairs must not name an account without an amount.
bool SecondRecord(QVIniPlus& request, QVString& error) {
  // This is a copy, so the new reference reaches the request only through PutProperty below. Any
  // YURREF the caller gave in the second record is replaced. Only record 0 of each section takes
  // part.
  QVProperty second = request.GetProperty(kSecondRecordSection, 0);
  second["YURREF"] = request.GetField(kRemittanceSection, "YURREF", 0);
  request.PutProperty(kSecondRecordSection, second, 0);
  struct Pair {
    const char* amount;
    const char* account;
    const char* messageId;
  };
  // Tried in this order, and the first bad pair supplies the message: with both the CFC and OTH
  // pairs wrong, the caller gets SDKFR01.
  static constexpr Pair kPairs[] = {{"CFCAMT", "CFCACC", "SDKFR01"},
                                    {"BFCAMT", "BFCACC", "SDKFR02"},
                                    {"OTHAMT", "OTHACC", "SDKFR03"}};
  for (const Pair& pair : kPairs) {
    // The rule runs one way: an amount without an account passes, as does a pair left empty. Only
    // the text is tested, so an amount of 0.00 counts as given.
    if (second.GetValue(pair.amount).empty() && !second.GetValue(pair.account).empty()) {
      error = pair.messageId;
      return false;
    }
  }
  return true;
}

}  // namespace

QVString FERemit::FunctionList() const { return Operations().FunctionList(); }

int FERemit::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                     QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

int FERemit::SubmitRemittance(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                              QVString& error) {
  OperationSubmission submission;
  submission.sections = "NTOPRMODX; NTOPRRTAX1; NTOPRRTAY1";
  submission.operationSection = kRemittanceSection;
  submission.businessCode = remittanceCode_;
  // modeSection is not assigned in this method, so the step gets the default of
  // OperationSubmission. An assignment added later must stand above this line, since the value is
  // read here.
  submission.afterMode = VersionFlagStep(submission.modeSection);
  submission.recordSteps = {
      FixedFieldStep("SUCTYP", "1"), FixedFieldStep("NEWRUL", "Y"),
      FixedFieldStep("NCSFAB", ""),  FixedFieldStep("NCSFAC", ""),
      FixedFieldStep("PYEBBK", ""),  FixedFieldStep("RCVBBK", ""),
      FixedFieldStep("SYSCAT", ""),  FixedFieldStep("EXTFLG", "Y"),
      FixedFieldStep("ATHFLG", "N"), &SupplementFlag,
      FixedFieldStep("CDCEXT", "N"), ExecutionTimeDefaultsStep(EmptyTest::kExact),
  };
  submission.afterRecords = &SecondRecord;
  submission.resultSection = "NTRTARTNZ";
  return RunOperationSubmission(submission, code, request, reply, error);
}
