// SwiftQueryMgr: the business manager of "SDKSWPKGTXT", an account's SWIFT statement text. The
// account is checked on the host (NTQRYCAC), the query (SWPKGTXT) asks for message types 940 and
// 950, and the fixed-length text records of the reply are joined into PTRDAT (print form,
// SWLSISWFZ1) and RAWDAT (raw form, SWLSISWFZ2).
//
// Results: 0 success; -1 a host call failed or the account check found nothing; -3 a missing
// section or a rejected field; -9 an unserved name ("Function is not supported.FuncName=<name>").
// The manager keeps no state: every thread may call it at once.
#pragma once

#include "sdk/dispatch/base_business.h"

class SwiftQueryMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  int QuerySwiftText(const QVIniPlus& request, QVIniPlus& response, QVString& error);
};
