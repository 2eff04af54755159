// The payment-limit settings listed (NTQRYLMT): the sub-account filter completed before the host
// call, each listed setting's flag text BITMAP split back into BITMA1 to BITMA4 after it.
#include "framework/types/qv_string.h"
#include "sdk/business/payments/group_pay_mgr.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kFilterSection[] = "NTQRYLMTX";
constexpr char kListSection[] = "NTQRYLMTZ";
constexpr int kSubAccountFillerLength = 35;

// No sub-account asks for all of them (and any branch); a given one needs its branch.
bool CompleteSubAccount(QVProperty& filter, QVString& error) {
  if (filter["SUBACC"].Trim().empty()) {
    filter["SUBACC"] = QVString(kSubAccountFillerLength, '*');
    filter["SUBBBK"] = "**";
  } else if (filter["SUBBBK"].Trim().empty()) {
    error = "SDKLM08";
    return false;
  }
  return true;
}

void SplitLimitFlags(QVProperty& setting) {
  setting.erase("USELM1");
  setting.erase("USELM2");
  const QVString bitmap = setting.GetValue("BITMAP");
  setting.erase("BITMAP");
  if (bitmap.Trim().size() < static_cast<size_t>(kLimitKinds)) return;
  for (int kind = 1; kind <= kLimitKinds; ++kind) {
    setting["BITMA" + QVString::FromInt(kind)] = QVString(1, bitmap[kind - 1]);
  }
}

}  // namespace

int QVGroupPayMgr::QueryPaymentLimits(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                      QVString& error) {
  if (!CheckInterfaces(request, kFilterSection, error)) return -3;
  QVProperty filter = request.GetProperty(kFilterSection, 0);
  if (!CompleteSubAccount(filter, error)) return -3;
  request.PutProperty(kFilterSection, filter, 0);
  error = EasyComm(code, request, reply, true);
  if (!error.empty()) return -1;
  FilterOutputInterfaces(code, reply);
  for (QVProperty& setting : reply[kListSection]) SplitLimitFlags(setting);
  return 0;
}
