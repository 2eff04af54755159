/*
 * Runs a bill operation as a list of steps over the request, followed by the host call.
 * RunBillOperation takes the steps in order, stops at the first refusal, and otherwise sends the
 * request, narrows the reply and marks failed results. A handler with checks of its own can
 * instead call RunOperationSteps and SendOperation separately and work on the request in between.
 * Steps may change the request in place, so their order matters.
 */
#include "sdk/business/bank_bills/bill_operation_steps.h"

#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace bank_bills {
namespace {

// Applies to NTOPRBTR alone; other codes pass. With BTRTYP "RT01", a BTRCOD that is empty or all
// blanks gives SDKPB10.
bool CheckTransferCode(const BillOperation& operation, const QVString& code,
                       const QVIniPlus& request, QVString& error) {
  if (code != "NTOPRBTR") return true;
  const QVProperty record = request.GetProperty(operation.operationSection, 0);
  if (record.GetValue("BTRTYP") == "RT01" && record.GetValue("BTRCOD").Trim().empty()) {
    error = "SDKPB10";
    return false;
  }
  return true;
}

// Values are not trimmed: a rate of blanks counts as given.
bool CheckCompanions(const BillOperation& operation, const QVIniPlus& request, QVString& error) {
  const QVProperty record = request.GetProperty(operation.operationSection, 0);
  const auto& [rate, first, second] = operation.companions;
  // Without a rate the two companions are not looked at; with one, both must be given, or the
  // answer is SDKPB11.
  if (record.GetValue(rate).empty()) return true;
  if (record.GetValue(first).empty() || record.GetValue(second).empty()) {
    error = "SDKPB11";
    return false;
  }
  return true;
}

bool RunStep(const PBankBill& manager, const BillOperation& operation, OperationStep step,
             const QVString& code, QVIniPlus& request, QVString& error) {
  switch (step) {
    case OperationStep::kSections:
      return CheckInterfaces(request, operation.sections, error);
    case OperationStep::kTransferCode:
      return CheckTransferCode(operation, code, request, error);
    case OperationStep::kBusinessMode:
      return ResolveBusinessMode(request, kModeSection, manager.BusinessCodeOf(code), error);
    case OperationStep::kUnique:
      return CheckUniqueField(request, operation.listSection, "SQRNBR", error);
    case OperationStep::kAuthorisation:
      // Overwrites any value sent by the caller, in record 0 only, and cannot refuse the request.
      request.PutField(operation.operationSection, "ATHFLG", "N", 0);
      return true;
    case OperationStep::kCompanions:
      return CheckCompanions(operation, request, error);
  }
  return true;
}

}  // namespace

BillOperation BillListOperation(const QVString& attachSection,
                                std::span<const OperationStep> steps) {
  BillOperation operation;
  operation.sections = QVString(kModeSection) + "; " + kBillListSection + "; " + attachSection;
  operation.operationSection = attachSection;
  operation.listSection = kBillListSection;
  // A span does not own its array, so the steps must outlive the operation; a constexpr array at
  // namespace scope does.
  operation.steps = steps;
  return operation;
}

int RunOperationSteps(const PBankBill& manager, const BillOperation& operation,
                      std::span<const OperationStep> steps, const QVString& code,
                      QVIniPlus& request, QVString& error) {
  for (const OperationStep step : steps) {
    // Changes made by earlier steps stay in the request after a refusal.
    if (!RunStep(manager, operation, step, code, request, error)) return -3;
  }
  return 0;
}

int SendOperation(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                  bool once) {
  // Replaces any earlier text in error; an empty text is what counts as success.
  error = once ? EasyCommOnce(code, request, reply, true) : EasyComm(code, request, reply, true);
  return error.empty() ? 0 : -1;
}

int RunBillOperation(const PBankBill& manager, const BillOperation& operation, const QVString& code,
                     QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  // A refusal here gives -3 with nothing sent, while -1 below means that the call itself failed.
  if (RunOperationSteps(manager, operation, operation.steps, code, request, error) != 0) {
    return -3;
  }
  if (SendOperation(code, request, reply, error, operation.once) != 0) return -1;
  FilterOutputInterfaces(code, reply);
  MarkFailedResults(reply, kResultSection);
  return 0;
}

}  // namespace bank_bills
