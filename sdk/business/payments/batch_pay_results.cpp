// The results of a batch payment operation: the host's payment records of the batch joined to
// their result records by SQRNBR.
#include "framework/system/t_sys_property.h"
#include "sdk/business/payments/pay_mgr.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kQuerySection[] = "SDQPYRSTX";
constexpr char kHostQuerySection[] = "NTQPYRSTX";
constexpr char kResultSection[] = "NTOPRRTNZ";
constexpr char kJoinedSection[] = "SDQPYRSTZ";

// The payment records of the batch: those of the payment transaction NTOPRPAY when the host sent
// any, otherwise those of NTOPDPAY.
QVString PaymentSectionOf(const QVIniPlus& reply) {
  return reply.GetSectionSize("NTOPRPAYX") > 0 ? "NTOPRPAYX" : "NTOPDPAYX";
}

void AddDisplayTexts(QVProperty& payment) {
  if (!g_SysProperty) return;
  payment["C_CRTBBK"] = g_SysProperty->GetC_BbkNbr(payment["CRTBBK"]);
  payment["C_DBTBBK"] = g_SysProperty->GetC_BbkNbr(payment["DBTBBK"]);
  payment["C_STLCHN"] = g_SysProperty->GetC_StlChn(payment["STLCHN"]);
}

}  // namespace

int PayMgr::GetBatchPayOprRes(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (request.GetSectionSize(kQuerySection) <= 0) {
    error = MissingInterfaceMessage(kQuerySection);
    return -3;
  }
  request.SetVecProperty(kHostQuerySection, request.GetVecProperty(kQuerySection));
  request.DeleteSection(kQuerySection);
  error = EasyComm("NTQPYRST", request, reply, true);
  if (!error.empty()) return -1;

  const QVString paymentSection = PaymentSectionOf(reply);
  QVPropertyVector payments = reply.GetVecProperty(paymentSection);
  const QVPropertyVector results = reply.GetVecProperty(kResultSection);
  QVPropertyVector joined;
  for (QVProperty& payment : payments) {
    AddDisplayTexts(payment);
    const int match = results.Find("SQRNBR", payment["SQRNBR"], 0, true);
    if (match < 0) continue;
    payment.Merge(results[match]);
    joined.push_back(payment);
  }
  for (const QVString& section : {paymentSection, QVString(kResultSection), QVString("NTNTCMSGZ"),
                                  QVString(kContinuationSection)}) {
    reply.DeleteSection(section);
  }
  reply.SetVecProperty(kJoinedSection, joined);
  MarkFailedResults(reply, kJoinedSection);
  return 0;
}
