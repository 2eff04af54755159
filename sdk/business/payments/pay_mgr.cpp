#include "sdk/business/payments/pay_mgr.h"

#include <array>

#include "sdk/business/payments/manager_table.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using Operation = ManagerOperation<PayMgr>;

// Built on first use: the registry may create the manager while the module is being loaded.
const std::array<Operation, 3>& Operations() {
  static const std::array<Operation, 3> table{{
      {"Payment", &WithoutHostCode<PayMgr, &PayMgr::Payment>},
      {"GetPaymentInfo", &WithoutHostCode<PayMgr, &PayMgr::GetPaymentInfo>},
      {"GetBatchPayOprRes", &WithoutHostCode<PayMgr, &PayMgr::GetBatchPayOprRes>},
  }};
  return table;
}

}  // namespace

QVString PayMgr::FunctionList() const { return JoinOperationNames<PayMgr>(Operations()); }

int PayMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                    QVString& error) {
  return RunManagerOperation<PayMgr>(*this, Operations(), "PayMgr", false, name, request, response,
                                     error);
}

int PayMgr::Payment(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!RequireRecords(request, "SDKPAYRQX", error)) return -3;
  QVProperty summary = request.GetProperty("SDKPAYRQX", 0);
  if (!RequireRecords(request, "SDKPAYDTX", error)) return -3;
  QVPropertyVector details = request.GetVecProperty("SDKPAYDTX");
  const int result = CallLegacyFunction("Payment", summary, details, error);
  reply.SetVecProperty("NTQPAYRQZ", details);
  return result;
}

int PayMgr::GetPaymentInfo(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!RequireRecords(request, "SDKPAYQYX", error)) return -3;
  QVProperty criteria = request.GetProperty("SDKPAYQYX", 0);
  QVPropertyVector payments;
  const int result = CallLegacyFunction("GetPaymentInfo", criteria, payments, error);
  reply.SetVecProperty("NTQPAYQYZ", payments);
  return result;
}
