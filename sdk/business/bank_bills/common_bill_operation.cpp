// The common bill operation: the operations whose request is the business mode NTOPRMODX, the
// bill list NTOPRECDX and an attach section of their own, told apart only by that section.
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/bank_bills/bill_operation_steps.h"

namespace {

using bank_bills::OperationStep;

constexpr OperationStep kCommonSteps[] = {OperationStep::kSections, OperationStep::kTransferCode,
                                          OperationStep::kBusinessMode, OperationStep::kUnique,
                                          OperationStep::kAuthorisation};

}  // namespace

int PBankBill::CommonBillOpr(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                             QVString& error) {
  if (m_AttachInterfaces.count(code) == 0) {
    error = "[PBankBill] CommonBillOpr inner error: lack attach interface definite!";
    return -9;
  }
  const bank_bills::BillOperation operation =
      bank_bills::BillListOperation(m_AttachInterfaces.GetValue(code), kCommonSteps);
  return bank_bills::RunBillOperation(*this, operation, code, request, reply, error);
}
