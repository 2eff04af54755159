// TransformRegistry: the process-wide table of value transforms by transform code, and the
// operations that apply them to whole packets:
//
// - display direction (TransformResponsePacket): for every section of a reply, the parameter rows
//   of the interface named like the section (InterfaceDefinitions::LoadTransformParams), applied
//   to every record in byte order of their filnam;
// - host direction (TransformRequestPacket): the same on a request.
//
// A row with an empty trstyp applies nothing; a code outside the table resolves to a
// TNullTransform kept under that code. A TException of a transform ends the packet operation at
// once: earlier records keep their changes.
//
// Lifetime and threads: CreateTransformRegistry fills the table at module start with one object
// per code, holding the look-ups, which must outlive the registry; DestroyTransformRegistry empties
// it at module stop, when no packet operation runs. In between any thread may apply transforms;
// the table is guarded, and the objects never change.
#pragma once

#include "framework/config/qv_ini.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/packets/interface_definitions.h"
#include "framework/packets/transform.h"
#include "framework/packets/transform_lookups.h"
#include "framework/types/qv_string.h"

// One object of each of the twelve transform classes, stored under its code (replacing what the
// code held). Always true.
bool CreateTransformRegistry(const TransformLookups& lookups);
// Deletes every object of the table, the TNullTransform objects included.
void DestroyTransformRegistry();
// The object of a code; for a code without one, a new TNullTransform stored under it. The object
// lives until DestroyTransformRegistry.
const TTransform& GetTransform(const QVString& code);

// Display direction. The packet and record operations return 0 / nothing and raise TException.
int TransformResponsePacket(QVIniPlus& packet, const InterfaceDefinitions& definitions);
void TransformResponseRecords(const QVString& section, QVPropertyVector& records,
                              const InterfaceDefinitions& definitions);
void TransformRecordToDisplay(QVProperty& record, const QVIni& params);

// Host direction.
int TransformRequestPacket(QVIniPlus& packet, const InterfaceDefinitions& definitions);
void TransformRequestRecords(const QVString& section, QVPropertyVector& records,
                             const InterfaceDefinitions& definitions);
void TransformRecordToHost(QVProperty& record, const QVIni& params);
