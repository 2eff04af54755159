#include "sdk/business/payments/bank_pay.h"

#include "framework/common/common_helpers.h"
#include "framework/system/t_sys_property.h"
#include "sdk/business/payments/operation_list_query.h"
#include "sdk/business/payments/operation_submission.h"
#include "sdk/dispatch/business_table.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

// The names are the host codes themselves.
const BusinessTable<CBankPay>& Operations() {
  static const BusinessTable<CBankPay> table{{.module = "BankPay"},
                                             {
                                                 {"NTOPRAGP", &CBankPay::SubmitAgencyPayment},
                                                 {"NTAGPLST", &CBankPay::ListAgencyPayments},
                                                 {"NTAGPINF", PassedThrough},
                                                 {"NTQAPRST", PassedThrough},
                                             }};
  return table;
}

// A field whose value must be one of two, exactly as sent.
RecordStep OneOfStep(const char* field, const char* first, const char* second, RecordFault fault) {
  return [=](QVProperty& record) -> std::optional<RecordFault> {
    const QVString& value = record[field];
    if (value == first || value == second) return std::nullopt;
    return fault;
  };
}

// A code field that, when given, must have a display text in the section of the host
// parameters; the trimmed code serves the look-up only.
RecordStep KnownCodeStep(const char* field, const char* section, const char* messageId) {
  return [=](QVProperty& record) -> std::optional<RecordFault> {
    const QVString code = record[field].Trim();
    if (code.empty()) return std::nullopt;
    if (g_SysProperty && !g_SysProperty->GetNewHostParamByKey(section, code).empty()) {
      return std::nullopt;
    }
    return RecordFault{messageId, true};
  };
}

// An own-bank flag not given follows the payee's bank name.
std::optional<RecordFault> OwnBankFlag(QVProperty& record) {
  if (record["BNKFLG"].Trim().empty()) {
    record["BNKFLG"] = ContainsOwnBankName(record["CRTBNK"]) ? "Y" : "N";
  }
  return std::nullopt;
}

// The caller's result filter RTNFLG decides the state and result sets: none given asks for every
// state and result, a given one for finished operations with those results.
bool StatusFilters(QVProperty& filter, QVString&) {
  const QVString results = filter["RTNFLG"];
  const bool given = !results.Trim().empty();
  filter["AUTSTR"] = given ? "FIN" : "ACKBNKNTEAUTFIN";
  filter["RTNSTR"] = given ? results : QVString("SRFDCB");
  return true;
}

}  // namespace

QVString CBankPay::FunctionList() const { return Operations().FunctionList(); }

int CBankPay::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                      QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

int CBankPay::SubmitAgencyPayment(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                  QVString& error) {
  OperationSubmission submission;
  submission.sections = "NTOPRMODX; NTOPRAGPX1";
  submission.operationSection = "NTOPRAGPX1";
  submission.businessCode = businessCode_;
  submission.everyRecord = true;
  submission.recordSteps = {
      OneOfStep("STLCHN", "N", "F", {"SDKBP02", true}),
      OneOfStep("CHGFOR", "B", "O", {"SDKBP08", false}),
      ExecutionTimeDefaultsStep(EmptyTest::kTrimmed),
      KnownCodeStep("TRSTYP", "NCCPTTP1", "SDKP001"),
      KnownCodeStep("FEEMOD", "NCFEEMOD", "SDKBP07"),
      &OwnBankFlag,
      FixedFieldStep("BRDTYP", "005"),
  };
  return RunOperationSubmission(submission, code, request, reply, error);
}

int CBankPay::ListAgencyPayments(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                 QVString& error) {
  OperationListQuery query;
  query.inputSection = "NTAGPLSTX1";
  query.steps = {
      BusinessCodeStep(businessCode_),
      AmountDefaultsStep(EmptyTest::kTrimmed),
      DateAndAmountChecksStep(),
      AmountOrderStep(),
      OperatorDefaultStep(EmptyTest::kTrimmed),
      DateFlagStep(EmptyTest::kTrimmed),
      &StatusFilters,
      FieldDefaultStep("CCYNBR", "**", EmptyTest::kTrimmed),
  };
  query.shaping = [](const QVProperty&, QVIniPlus& shaped) {
    RemoveFields(shaped, "NTAGPLSTZ1", "BUSSTS");
  };
  return RunOperationListQuery(query, code, request, reply, error);
}
