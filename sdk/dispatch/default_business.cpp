/*
 * Checks a name against the request definitions, then forwards it through EasyCommMode. An exempt
 * application skips the check, so even a name without a definition is sent, in normal mode.
 */
#include "sdk/dispatch/default_business.h"

#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/host_call_definitions.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "framework/types/qv_property_vector.h"

namespace {

constexpr char kCertificateColumn[] = "ndcert";
constexpr char kCertificateNeeded[] = "S";

}  // namespace

// SplitFunctionList turns this into one empty name, so handing the object to RegisterBusiness
// would claim the empty name.
QVString DefaultBusiness::FunctionList() const { return QVString(); }

int DefaultBusiness::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                             QVString& error) {
  int mode = COMM_MODE_NORMAL;
  if (!IsExemptApplication()) {
    QVPropertyVector rows;
    if (HostCallDefinitions().GetRequestDefinition(name, rows) != 0) {
      error = "QVCN040";
      return -9;
    }
    if (rows.empty()) {
      error = "QVCN041";
      return -3;
    }
    if (rows[0].GetValue(kCertificateColumn) == kCertificateNeeded) mode = COMM_MODE_CERT;
  }
  // The wrapper rebuilds the request between continuation exchanges; the caller's stays as read.
  QVIniPlus sent = request;
  // The returned text alone decides the result: empty gives 0, anything else -1, whatever response
  // holds by then.
  error = EasyCommMode(mode, name, sent, response, true);
  return error.empty() ? 0 : -1;
}

DefaultBusiness& TheDefaultBusiness() {
  static DefaultBusiness instance;
  return instance;
}
