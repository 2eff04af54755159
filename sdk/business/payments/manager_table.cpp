/*
 * Helpers for payments managers: the text for an unserved name, the host code cut from a served
 * name, a record check and a plain host query.
 */
#include "sdk/business/payments/manager_table.h"

#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {
constexpr size_t kNamePrefixLength = 3;
}  // namespace

QVString UnsupportedFunctionMessage(const char* module, const QVString& name) {
  return QVString("Function is not supported by ") + module + " Module. FuncName=" + name;
}

QVString HostCodeOf(const QVString& name) {
  // "SDKNTQRYLMT" gives "NTQRYLMT"; "SDK" alone gives the empty text, since nothing follows the
  // prefix.
  return name.size() <= kNamePrefixLength ? QVString() : QVString(name.substr(kNamePrefixLength));
}

bool RequireRecords(const QVIniPlus& request, const char* section, QVString& error) {
  if (request.GetSectionSize(section) > 0) return true;
  error = MissingInterfaceMessage(section);
  return false;
}

int RunPlainQuery(const QVString& code, const QVString& section, QVIniPlus& request,
                  QVIniPlus& reply, QVString& error) {
  if (!CheckInterfaces(request, section, error)) return -3;
  error = EasyComm(code, request, reply, true);
  // On failure the reply is left unfiltered.
  if (!error.empty()) return -1;
  FilterOutputInterfaces(code, reply);
  return 0;
}
