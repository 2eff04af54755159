#include "sdk/dispatch/request_flow_engine.h"

#include <atomic>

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
std::atomic<RequestFlowEngine*> g_installedEngine{nullptr};

}  // namespace

RequestFlowEngine& CurrentRequestFlowEngine() {
  RequestFlowEngine* installed = g_installedEngine.load();
  return installed != nullptr ? *installed : g_noEngine;
}

RequestFlowEngine* SetRequestFlowEngine(RequestFlowEngine* engine) {
  return g_installedEngine.exchange(engine);
}
