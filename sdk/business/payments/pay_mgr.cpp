/*
 * Serves payment calls by name through a constant table. Payment and GetPaymentInfo adapt packet
 * sections to the legacy call shape of one property record plus a vector of records, then store
 * that vector as the reply section.
 */
#include "sdk/business/payments/pay_mgr.h"

#include "sdk/business/payments/payment_requests.h"
#include "sdk/dispatch/business_table.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

const BusinessTable<PayMgr>& Operations() {
  static const BusinessTable<PayMgr> table{
      {.module = "PayMgr"},
      {
          {"Payment", WithoutHostCode<&PayMgr::Payment>},
          {"GetPaymentInfo", WithoutHostCode<&PayMgr::GetPaymentInfo>},
          {"GetBatchPayOprRes", WithoutHostCode<&PayMgr::GetBatchPayOprRes>},
      }};
  return table;
}

}  // namespace

QVString PayMgr::FunctionList() const { return Operations().FunctionList(); }

int PayMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                    QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

int PayMgr::Payment(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!RequireRecords(request, "SDKPAYRQX", error)) return -3;
  QVProperty summary = request.GetProperty("SDKPAYRQX", 0);
  // Both sections are checked before the legacy call, so a summary without details never reaches
  // it.
  if (!RequireRecords(request, "SDKPAYDTX", error)) return -3;
  QVPropertyVector details = request.GetVecProperty("SDKPAYDTX");
  const int result = CallLegacyFunction("Payment", summary, details, error);
  // The vector that carried the details in is also the reply, and it is stored whatever the
  // result, so a caller must look at the return value first.
  reply.SetVecProperty("NTQPAYRQZ", details);
  return result;
}

int PayMgr::GetPaymentInfo(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!RequireRecords(request, "SDKPAYQYX", error)) return -3;
  QVProperty criteria = request.GetProperty("SDKPAYQYX", 0);
  // Starts empty; the legacy call receives it as the place for its records.
  QVPropertyVector payments;
  const int result = CallLegacyFunction("GetPaymentInfo", criteria, payments, error);
  reply.SetVecProperty("NTQPAYQYZ", payments);
  return result;
}
