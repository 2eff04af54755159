// The request definition engine as dispatch reaches it (RequestFlowEngine): the listed files, the
// request flow driver, and the clearing of the engine's caches. The module installs one at start
// in place of NoRequestFlowEngine, over its StoreEngineEnvironment.
//
// Threads: any number of session threads at once; the engine holds only the environment.
#pragma once

#include "sdk/dispatch/request_flow_engine.h"
#include "sdk/engine/engine_environment.h"

class DefinitionFlowEngine final : public RequestFlowEngine {
 public:
  // environment must outlive the engine.
  explicit DefinitionFlowEngine(const EngineEnvironment& environment) : environment_(environment) {}

  bool EnsureDefinitionFile(const QVString& name) override;
  int RunRequestFlow(const QVString& name, QVIniPlus& request, QVIniPlus& response, QVString& error,
                     bool outerRequest) override;
  // The definition cache, both file tables, the field definitions and the error-code catalogue.
  void ClearFlowCaches() override;

 private:
  const EngineEnvironment& environment_;
};
