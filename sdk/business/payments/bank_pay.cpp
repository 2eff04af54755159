#include "sdk/business/payments/bank_pay.h"

#include <array>

#include "framework/common/common_helpers.h"
#include "framework/system/t_sys_property.h"
#include "sdk/business/payments/manager_table.h"
#include "sdk/business/payments/operation_list_query.h"
#include "sdk/business/payments/operation_submission.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using Operation = ManagerOperation<CBankPay>;

int PassThroughOperation(CBankPay&, const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  return PassThrough(code, request, reply, error, true);
}

// Built on first use: the registry may create the manager while the module is being loaded.
const std::array<Operation, 4>& Operations() {
  static const std::array<Operation, 4> table{{
      {"NTOPRAGP", &CBankPay::SubmitAgencyPayment},
      {"NTAGPLST", &CBankPay::ListAgencyPayments},
      {"NTAGPINF", &PassThroughOperation},
      {"NTQAPRST", &PassThroughOperation},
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

QVString CBankPay::FunctionList() const { return JoinOperationNames<CBankPay>(Operations()); }

int CBankPay::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                      QVString& error) {
  return RunManagerOperation<CBankPay>(*this, Operations(), "BankPay", false, name, request,
                                       response, error);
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
