// NTWDYLST of CashPoolForeign: the request goes to the host as the caller sent it, once its
// input section is present.
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/hostcall/interface_helpers.h"

int CashPoolForeign::QueryWdyList(const QVString& code, QVIniPlus& request, QVIniPlus& response,
                                  QVString& error) {
  if (!CheckInterfaces(request, "NTWDYLSTX", error)) return -3;
  return PassThrough(code, request, response, error, true) != 0 ? -1 : 0;
}
