// DefaultBusiness: the fallback manager for a data-type "2" request whose function name neither
// a flow file nor a registered manager serves. It sends the request to the bank's host as the
// host transaction of the same name, sections as they came, and returns the host's reply
// sections (over all continuation exchanges) as the response.
//
// The request definition table (sfreqdef, through HostCallDefinitions) decides whether the name
// is a known request and whether the call needs the certificate: mode 2008 when the first row's
// ndcert is exactly "S", 2002 otherwise. The product's own full client (application name exactly
// "QuayView") skips the look-up and calls in mode 2002.
//
// Results: 0; -9 with "QVCN040" when the definition look-up fails; -3 with "QVCN041" when the
// name has no definition row (nothing is sent); -1 with EasyCommMode's text when the host call,
// its frequency check or its field check fails. A TException on the way passes to the caller.
//
// One instance per process, outside the business registry; it has no state, so any thread may
// use it.
#pragma once

#include "sdk/dispatch/base_business.h"

class DefaultBusiness final : public BaseBusiness {
 public:
  // The empty list: DefaultBusiness registers no name.
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;
};

// The process's one DefaultBusiness.
DefaultBusiness& TheDefaultBusiness();
