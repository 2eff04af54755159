#include "sdk/engine/definition_flow_engine.h"

#include "sdk/definitions/definition_tables.h"
#include "sdk/definitions/field_definition_files.h"
#include "sdk/definitions/request_def_parser.h"
#include "sdk/dispatch/error_catalogue.h"
#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/request_flow.h"

bool DefinitionFlowEngine::EnsureDefinitionFile(const QVString& name) {
  return ::EnsureDefinitionFile(name);
}

int DefinitionFlowEngine::RunRequestFlow(const QVString& name, QVIniPlus& request,
                                         QVIniPlus& response, QVString& error, bool outerRequest) {
  return ::RunRequestFlow(environment_, name, request, response, error, outerRequest);
}

void DefinitionFlowEngine::ClearFlowCaches() {
  RequestDefParser::ReleaseInstance();
  g_propDefinitionFiles.Clear();
  g_propDefinitionDigests.Clear();
  ClearFieldDefinitionFiles();
  ErrorCatalogue::Clear();
}
