/*
 * Forwards the interface look-ups to the free functions of the field resource database and picks
 * the source in force. Callers reach a source through HostCallDefinitions, which falls back to the
 * one resource-backed object while nothing is installed through SetHostCallDefinitions. The
 * forwarding object has no data members, so threads can share it.
 */
#include "sdk/hostcall/host_call_definitions.h"

#include "framework/resources/field_definitions.h"
#include "qvplatform/process_seam.h"

int ResourceInterfaceDefinitions::GetRequestDefinition(const QVString& requestId,
                                                       QVPropertyVector& rows) const {
  // The leading :: is needed here and in the methods below: without it the name would resolve to
  // the member itself and the call would recurse without end.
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
platform::ProcessSeam<const InterfaceDefinitions> g_installed;

}  // namespace

// The wrappers ask for the source more than once per call, for the request and again for the
// reply, so a source swapped during a call could convert the two by different definitions.
const InterfaceDefinitions& HostCallDefinitions() { return g_installed.Or(kResourceDefinitions); }

const InterfaceDefinitions* SetHostCallDefinitions(const InterfaceDefinitions* definitions) {
  return g_installed.Install(definitions);
}
