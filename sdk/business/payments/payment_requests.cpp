/*
 * Checks that a section holds a record, and sends a request unchanged to the host, returning its
 * filtered reply.
 */
#include "sdk/business/payments/payment_requests.h"

#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

bool RequireRecords(const QVIniPlus& request, const char* section, QVString& error) {
  if (request.GetSectionSize(section) > 0) return true;
  error = MissingInterfaceMessage(section);
  return false;
}

int RunPlainQuery(const QVString& code, const QVString& section, QVIniPlus& request,
                  QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, section, error)) return -3;
  error = EasyComm(code, request, reply, true);
  // The reply is filtered only after success; a failed call leaves it as it stands.
  if (!error.empty()) return -1;
  FilterOutputInterfaces(code, reply);
  return 0;
}
