#include "sdk/dispatch/request_flow_engine.h"

#include "qvplatform/process_seam.h"
#include "sdk/dispatch/error_catalogue.h"

bool NoRequestFlowEngine::EnsureDefinitionFile(const QVString& /*name*/) { return false; }

int NoRequestFlowEngine::RunRequestFlow(const QVString& name, QVIniPlus& /*request*/,
                                        QVIniPlus& /*response*/, QVString& error,
                                        bool /*outerRequest*/) {
  error = "[RequestFlow] No flow definition serves " + name + ".";
  return -9;
}

void NoRequestFlowEngine::ClearFlowCaches() { ErrorCatalogue::Clear(); }

namespace {

NoRequestFlowEngine g_noEngine;
platform::ProcessSeam<RequestFlowEngine> g_installedEngine;

}  // namespace

RequestFlowEngine& CurrentRequestFlowEngine() { return g_installedEngine.Or(g_noEngine); }

RequestFlowEngine* SetRequestFlowEngine(RequestFlowEngine* engine) {
  return g_installedEngine.Install(engine);
}
