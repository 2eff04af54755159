// The interface definitions that the host-call wrappers and the interface helpers read (request
// field checks, value transforms, output interfaces): the field resource database (resource.fld)
// through ResourceInterfaceDefinitions, unless another source is installed (tests install a
// table-backed one).
//
// Threads: the installed pointer is atomic; the source must be safe to call concurrently and
// outlive its installation.
#pragma once

#include "framework/packets/interface_definitions.h"

// The look-ups of resources/field_definitions.h.
class ResourceInterfaceDefinitions : public InterfaceDefinitions {
 public:
  int GetRequestDefinition(const QVString& requestId, QVPropertyVector& rows) const override;
  int GetRequestInterfaces(const QVString& requestId, const QVString& interfaceId,
                           const QVString& direction, QVPropertyVector& rows) const override;
  int GetInterfaceFields(const QVString& interfaceId, const QVString& fieldName,
                         QVPropertyVector& rows) const override;
  int GetFieldDefinition(const QVString& fieldId, QVPropertyVector& rows) const override;
  int LoadTransformParams(const QVString& interfaceId, const QVString& fieldName,
                          QVIni& params) const override;
};

// The source in force.
const InterfaceDefinitions& HostCallDefinitions();
// Installs a source; null restores the resource database. Returns the one installed before (null
// for the default).
const InterfaceDefinitions* SetHostCallDefinitions(const InterfaceDefinitions* definitions);
