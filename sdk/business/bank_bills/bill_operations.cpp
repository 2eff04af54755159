// The bill operations whose request carries, beside the business mode NTOPRMODX, an operation
// section (record 0 used) and a list section of records told apart by SQRNBR.
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/bank_bills/bill_operation_steps.h"

namespace {

using bank_bills::BillOperation;
using bank_bills::OperationStep;

// Short names for the steps, so that each list below reads as one line in the order it runs.
constexpr OperationStep kSections = OperationStep::kSections;
constexpr OperationStep kMode = OperationStep::kBusinessMode;
constexpr OperationStep kUnique = OperationStep::kUnique;
constexpr OperationStep kAuthorise = OperationStep::kAuthorisation;
constexpr OperationStep kCompanions = OperationStep::kCompanions;

// The order of the steps decides which message a request with several faults gets: acceptance
// checks the uniqueness before the companions, drawing after them.
constexpr OperationStep kAcceptanceSteps[] = {kSections, kMode, kUnique, kAuthorise, kCompanions};
constexpr OperationStep kDrawingSteps[] = {kSections, kMode, kAuthorise, kCompanions, kUnique};
// Uniqueness comes before the authorisation step, so a request refused for a repeated SQRNBR has
// not yet had its ATHFLG set to "N".
constexpr OperationStep kPlainSteps[] = {kSections, kMode, kUnique, kAuthorise};
// Here ATHFLG is already "N" in the request when a repeated SQRNBR refuses it.
constexpr OperationStep kDefenceSteps[] = {kSections, kMode, kAuthorise, kUnique};

// The rate of the companion check and its two companions, or none.
struct Companions {
  // All three stay null for operations whose step list has no kCompanions.
  const char* rate = nullptr;
  const char* first = nullptr;
  const char* second = nullptr;
};

// Builds the description that RunBillOperation works through. The sections are checked in the
// order mode, operation, list: for the acceptance that is "NTOPRMODX; NTOPRANSX; NTOPRANSX1".
BillOperation Operation(const QVString& operationSection, const QVString& listSection,
                        std::span<const OperationStep> steps, Companions companions = {}) {
  BillOperation operation;
  // The rate must stay at index 0 with its companions behind it, the order BillOperation declares.
  operation.companions[0] = companions.rate;
  operation.companions[1] = companions.first;
  operation.companions[2] = companions.second;
  operation.sections =
      QVString(bank_bills::kModeSection) + "; " + operationSection + "; " + listSection;
  operation.operationSection = operationSection;
  operation.listSection = listSection;
  // The span only points at the steps and does not own them. The arrays above have static storage,
  // so it stays valid for as long as the operation is used.
  operation.steps = steps;
  return operation;
}

}  // namespace

int PBankBill::OperateAns(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error) {
  // A request that gives ACPRAT must also give ACPCAG and ACPDUE, otherwise it is refused with
  // "SDKPB11" and nothing is sent.
  const BillOperation operation =
      Operation("NTOPRANSX", "NTOPRANSX1", kAcceptanceSteps, {"ACPRAT", "ACPCAG", "ACPDUE"});
  return bank_bills::RunBillOperation(*this, operation, code, request, reply, error);
}

int PBankBill::OperateBrg(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error) {
  // Same rule as the acceptance on the drawing fields: DRWRAT needs both DRWCAG and DRWDUE.
  const BillOperation operation =
      Operation("NTOPRBRGX", "NTOPRBRGX1", kDrawingSteps, {"DRWRAT", "DRWCAG", "DRWDUE"});
  return bank_bills::RunBillOperation(*this, operation, code, request, reply, error);
}

int PBankBill::OperateBtp(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error) {
  return bank_bills::RunBillOperation(*this, Operation("NTOPRBTPX", "NTOPRBTPX1", kPlainSteps),
                                      code, request, reply, error);
}

int PBankBill::OperateCtsCnl(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                             QVString& error) {
  return bank_bills::RunBillOperation(*this, Operation("NTCTSCNLX", "NTCTSCNLX1", kPlainSteps),
                                      code, request, reply, error);
}

int PBankBill::OperateDfs(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          QVString& error) {
  // The list section is the shared NTOPRECDX, but it is checked after NTOPRDFSX; BillListOperation
  // would check it before the operation's own section.
  BillOperation operation = Operation("NTOPRDFSX", bank_bills::kBillListSection, kDefenceSteps);
  // Must be set before the run, which hands it on to the host call; the other operations here keep
  // the default false.
  operation.once = true;
  return bank_bills::RunBillOperation(*this, operation, code, request, reply, error);
}
