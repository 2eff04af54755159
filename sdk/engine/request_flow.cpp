/*
 * Runs a named request from its definition: version check, input checks, host call, reply
 * processing and then the follow-up request, if the definition names one. RunRequestFlow starts
 * the chain at link 0 and RunChainLink calls itself for each further request, reusing one output
 * packet, so the caller receives the output of the last link. A result of 0 means success, -1 a
 * failed host call and -3 the other refusals, with the reason in the error text.
 * CheckInterfaceVisible is a second entry that builds the packet from plain texts, runs the same
 * flow and returns one section as text.
 */
#include "sdk/engine/request_flow.h"

#include <memory>

#include "framework/system/t_base_info.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/str_util.h"
#include "sdk/definitions/definition_tables.h"
#include "sdk/definitions/request_def_parser.h"
#include "sdk/dispatch/message_buffer.h"
#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/host_resume.h"
#include "sdk/engine/record_pipeline.h"
#include "sdk/hostcall/result_buffer.h"

namespace {

// The definition of a listed name. An unlisted name is not a path: it is reported without
// touching the file system.
std::shared_ptr<RequestDefinition> LoadDefinition(const QVString& name, QVString& error) {
  if (!EnsureDefinitionFile(name)) {
    error = "[XmlParser]" + name + " not Exists.";
    return nullptr;
  }
  return RequestDefParser::Instance()->XmlParser(g_propDefinitionFiles.Get(name),
                                                 g_propDefinitionDigests.Get(name), error);
}

// The packet of the next request, from the INTERFACE_MAP pairs.
QVIniPlus NextRequestPacket(const RequestDefinition& definition, const QVIniPlus& request,
                            const QVIniPlus& output) {
  const std::string& type = ItemValue(definition.m_mapNextRequest, "INPUT_DATA_TYPE");
  QVProperty pairs;
  pairs.FromString(ItemValue(definition.m_mapNextRequest, "INTERFACE_MAP"), " ;");
  QVIniPlus next;
  for (const auto& [target, source] : pairs) {
    // Whole sections are copied for these two types. The request is filed under ITFCID names by
    // now and the output under ITFNAM names, so the source must be named accordingly.
    if (type == "INPUT" || type == "OUTPUT") {
      next.SetVecProperty(target, (type == "INPUT" ? request : output).GetVecProperty(source));
      continue;
    }
    // Otherwise the source names two sections: "A,B" joins the first record of A in the request
    // with the first record of B in the output. A pair without a comma is skipped.
    const size_t comma = source.find(',');
    if (comma == std::string::npos) continue;
    QVProperty record = request.GetProperty(source.substr(0, comma), 0);
    record.Merge(output.GetProperty(source.substr(comma + 1), 0));
    next.PutProperty(target, record, 0);
  }
  return next;
}

int RunChainLink(const EngineEnvironment& environment, const QVString& name, QVIniPlus& request,
                 QVIniPlus& output, QVString& error, bool outside, int link) {
  const std::shared_ptr<RequestDefinition> definition = LoadDefinition(name, error);
  if (definition == nullptr) return -3;
  // Only the first link can have outside set, as the call below passes false. A request marked
  // this way is thus refused when called directly but can run as a follow-up.
  if (outside && ItemValue(definition->m_mapRequest, "INSIDE_REQUEST") == "Y") {
    error = "SDKN006";
    return -3;
  }
  const QVString version = ItemValue(definition->m_mapRequest, "QVSDK_VERSION");
  if (!CheckDefinitionVersion(version, environment.StoreText(base_info_keys::kVersion), error)) {
    // Differing part counts have already set SDKN009; a version that is too low leaves the text
    // empty and gets its message here. This relies on error being empty when the link starts.
    if (error.empty()) error = "SDKN008  ;" + version;
    return -3;
  }
  if (!CheckInputRecords(environment, request, *definition, error)) return -3;
  if (!CallHostWithResume(definition->m_mapRequest, definition->m_mapResume, request, output, error,
                          true))
    return -1;
  ProcessOutputInterfaces(environment, output, *definition);
  const QVString next = StrUtil::Trim(ItemValue(definition->m_mapNextRequest, "FUNNAM"));
  if (next.empty()) return 0;
  // Links count from 0: with a limit of 3, links 0, 1 and 2 run and link 2 may not name another.
  // The host calls made up to then stay done.
  if (link + 1 >= kRequestChainLimit) {
    error = "[RequestFlow]The chain of next requests from " + name + " is longer than " +
            std::to_string(kRequestChainLimit) + " requests.";
    return -3;
  }
  // Must be built before the output is cleared, because it takes records from it.
  QVIniPlus nextRequest = NextRequestPacket(*definition, request, output);
  output.clear();
  return RunChainLink(environment, next, nextRequest, output, error, false, link + 1);
}

}  // namespace

bool CheckDefinitionVersion(const QVString& required, const QVString& moduleVersion,
                            QVString& error) {
  if (required.Trim().empty()) return true;
  const QVStringVector wanted = required.Split(".", false);
  const QVStringVector present = moduleVersion.Split(".", false);
  if (wanted.size() != present.size()) {
    error = "SDKN009";
    return false;
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    const std::string& m = present[i];
    const std::string& v = wanted[i];
    // Parts are compared as text, the longer one counting as higher: module 7.10 satisfies a
    // required 7.9 because "10" is longer than "9". The first differing part decides, and equal
    // versions pass.
    if (m.size() != v.size()) return m.size() > v.size();
    if (m != v) return m > v;
  }
  return true;
}

int RunRequestFlow(const EngineEnvironment& environment, const QVString& name, QVIniPlus& request,
                   QVIniPlus& output, QVString& error, bool outside) {
  return RunChainLink(environment, name, request, output, error, outside, 0);
}

int CheckInterfaceVisible(const EngineEnvironment& environment, const std::string& name,
                          const char* arguments, const char* table, char** result, int* length,
                          char* message) {
  QVString error;
  const std::shared_ptr<RequestDefinition> definition = LoadDefinition(name, error);
  if (definition == nullptr) {
    CopyToMessageBuffer(message, error);
    return -3;
  }
  QVProperty record;
  if (arguments != nullptr) record.FromString(arguments, " ;");
  QVPropertyVector records;
  if (table != nullptr) records.FromString(table);
  QVIniPlus request;
  for (const DefinitionItems& interface : definition->m_vecInterfaceIn) {
    const std::string& section = ItemValue(interface, "ITFNAM");
    // Each "S" interface gets the one record made from the arguments; the others get the records
    // of the table. A null text leaves its side empty.
    if (StrUtil::Trim(ItemValue(interface, "ISSING")) == "S")
      request.PutProperty(section, record, 0);
    else
      request.AddRecords(section, records);
  }
  QVString visible;
  // Only the first visible interface is returned, even when the definition has several.
  for (const DefinitionItems& interface : definition->m_vecInterfaceOut) {
    if (ItemValue(interface, "VISIBLE") != "Y") continue;
    visible = ItemValue(interface, "ITFNAM");
    break;
  }
  QVIniPlus output;
  const int code = RunRequestFlow(environment, name, request, output, error, true);
  if (code != 0) {
    CopyToMessageBuffer(message, error);
    return code;
  }
  // Without such a section the call still returns 0 and leaves result and length untouched. After
  // a chain the output is that of the last request, while the section name comes from the first
  // one's definition.
  if (!visible.empty() && output.IsSectionExist(visible) && result != nullptr) {
    char* buffer = nullptr;
    const int size = NewResultBuffer(buffer, output.GetVecProperty(visible).ToString("\r\n"));
    *result = buffer;
    if (length != nullptr) *length = size;
  }
  return 0;
}
