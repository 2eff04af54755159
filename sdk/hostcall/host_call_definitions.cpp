#include "sdk/hostcall/host_call_definitions.h"

#include <atomic>

#include "framework/resources/field_definitions.h"

int ResourceInterfaceDefinitions::GetRequestDefinition(const QVString& requestId,
                                                       QVPropertyVector& rows) const {
  return ::GetRequestDefinition(requestId, rows);
}

int ResourceInterfaceDefinitions::GetRequestInterfaces(const QVString& requestId,
                                                       const QVString& interfaceId,
                                                       const QVString& direction,
                                                       QVPropertyVector& rows) const {
  return ::GetRequestInterfaces(requestId, interfaceId, direction, rows);
}

int ResourceInterfaceDefinitions::GetInterfaceFields(const QVString& interfaceId,
                                                     const QVString& fieldName,
                                                     QVPropertyVector& rows) const {
  return ::GetInterfaceFields(interfaceId, fieldName, rows);
}

int ResourceInterfaceDefinitions::GetFieldDefinition(const QVString& fieldId,
                                                     QVPropertyVector& rows) const {
  return ::GetFieldDefinition(fieldId, rows);
}

int ResourceInterfaceDefinitions::LoadTransformParams(const QVString& interfaceId,
                                                      const QVString& fieldName,
                                                      QVIni& params) const {
  return ::LoadTransformParams(interfaceId, fieldName, params);
}

namespace {

const ResourceInterfaceDefinitions kResourceDefinitions;
std::atomic<const InterfaceDefinitions*> g_installed{nullptr};

}  // namespace

const InterfaceDefinitions& HostCallDefinitions() {
  const InterfaceDefinitions* installed = g_installed.load();
  return installed != nullptr ? *installed : kResourceDefinitions;
}

const InterfaceDefinitions* SetHostCallDefinitions(const InterfaceDefinitions* definitions) {
  return g_installed.exchange(definitions);
}
