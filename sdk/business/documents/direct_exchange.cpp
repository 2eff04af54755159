/*
 * Runs one host exchange on the process-wide binding, for either packet form, and reports failure
 * as false plus a text. Both overloads differ just in their packet types and share the binding
 * lookup and the exception handling. The date and time come from a process-wide clock.
 */
#include "sdk/business/documents/direct_exchange.h"

#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "sdk/hostcall/global_var.h"

namespace documents {
namespace {

TQVCom& Binding() {
  if (g_QVCom == nullptr) throw TException("SDK0191");
  return *g_QVCom;
}

// Runs the callable and turns a TException into its message; error stays untouched on success.
// Binding() is called inside the callable, so its "SDK0191" is caught here too.
template <typename Exchange>
bool Caught(Exchange exchange, QVString& error) {
  try {
    exchange();
    return true;
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
}

const TSysDateTime& Clock() {
  // Stands in while g_GlobalVar is null; the pointer is tested on each call, so a clock set later
  // is picked up.
  static const TSysDateTime local;
  return g_GlobalVar != nullptr ? *g_GlobalVar : local;
}

}  // namespace

bool ExchangeDirect(int mode, const QVString& code, const QVIniPlus& request, QVIniPlus& reply,
                    QVString& error) {
  return Caught([&] { Binding().Comm(mode, code, request, reply); }, error);
}

bool ExchangeDirect(int mode, const std::string& code, const TIniPlus& request, TIniPlus& reply,
                    QVString& error) {
  return Caught([&] { Binding().Comm(mode, code, request, reply); }, error);
}

std::string ServerDate() { return Clock().GetDate(); }
std::string ServerTime() { return Clock().GetTime(); }

}  // namespace documents
