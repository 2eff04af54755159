/*
 * Passes each engine call to the free function of the same name, adding the environment for a
 * request flow. The leading "::" is needed because the member hides that function.
 */
#include "sdk/engine/definition_flow_engine.h"

#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/login_refresh.h"
#include "sdk/engine/request_flow.h"

bool DefinitionFlowEngine::EnsureDefinitionFile(const QVString& name) {
  return ::EnsureDefinitionFile(name);
}

int DefinitionFlowEngine::RunRequestFlow(const QVString& name, QVIniPlus& request,
                                         QVIniPlus& response, QVString& error, bool outerRequest) {
  return ::RunRequestFlow(environment_, name, request, response, error, outerRequest);
}

void DefinitionFlowEngine::ClearFlowCaches() { ::ClearFlowCaches(); }
