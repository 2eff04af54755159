// CheckRequestFields: tests a host request packet against the interface definitions of its
// request id and cleans it on the way. Steps, the first message ending the call:
//
//   1. the request must be defined (QVCN040 look-up failed, QVCN041 no row);
//   2. its interfaces in the direction (QVCN037 look-up failed; none: pass, nothing touched);
//   3. every interface with canemp "N" must have its section (QVCN042  ;itfcid);
//   4. with strip, sections of no interface are removed;
//   5. an interface with issing "S" or "s" holds at most one record (QVCN043  ;itfcid);
//   6. per section in name order: its fields must be defined (QVCN038 look-up failed, QVCN035
//      ;section none); per record: required fields present and filled (QVCN020  ;filnam); empty
//      fields removed, and with strip fields of no definition; then every field in name order
//      must be defined (QVCN021  ;name) with a definition row (QVCN039 look-up failed, QVCN036
//      ;name none) and pass the typed check of its dtatyp (field_checks.h).
//
// Removals are made in the caller's packet and are not undone when a later step fails. The
// definitions are read afresh on every call. The caller owns the packet for the call.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/packets/interface_definitions.h"
#include "framework/types/qv_string.h"

QVString CheckRequestFields(const InterfaceDefinitions& definitions, const QVString& requestId,
                            QVIniPlus& packet, bool strip, const QVString& direction);
