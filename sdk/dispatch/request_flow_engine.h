// The request definition engine as dispatch reaches it: whether a verified flow file serves a
// function name, running that flow, and clearing the engine's caches. The engine installs its
// implementation at module start; until then NoRequestFlowEngine answers that no flow file
// exists, so XmlComm dispatches every data-type "2" request to the business registry and
// DefaultBusiness.
//
// Threads: the installed pointer is atomic; an engine must be safe to call from several threads
// at once and outlive its installation.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

class RequestFlowEngine {
 public:
  virtual ~RequestFlowEngine() = default;

  // True when the name's flow file is present and verified, or has just been fetched and
  // verified; false when the name is not in the bank's download list. May raise TException
  // (a fetched file that cannot be saved).
  virtual bool EnsureDefinitionFile(const QVString& name) = 0;
  // Runs the name's flow on the request and fills the response; 0 on success, otherwise a
  // negative code with a text or message id in error. outerRequest: the request came from
  // outside the module (XmlComm passes true).
  virtual int RunRequestFlow(const QVString& name, QVIniPlus& request, QVIniPlus& response,
                             QVString& error, bool outerRequest) = 0;
  // Drops the definition caches, the file lists and the error-code catalogue.
  virtual void ClearFlowCaches() = 0;
};

// The default: no function name has a flow file; running one answers -9 with a text saying so;
// clearing empties the error catalogue.
class NoRequestFlowEngine final : public RequestFlowEngine {
 public:
  bool EnsureDefinitionFile(const QVString& name) override;
  int RunRequestFlow(const QVString& name, QVIniPlus& request, QVIniPlus& response, QVString& error,
                     bool outerRequest) override;
  void ClearFlowCaches() override;
};

// The engine in force.
RequestFlowEngine& CurrentRequestFlowEngine();
// Installs an engine; null restores NoRequestFlowEngine. Returns the one installed before (null
// for the default).
RequestFlowEngine* SetRequestFlowEngine(RequestFlowEngine* engine);
