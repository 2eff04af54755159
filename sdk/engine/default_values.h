// The default step: fills fields of one record from the DEFAULT_ITEM list of its interface
// (m_vecDefaultValueDef), and the condition evaluation that DEFAULT_IF defaults and IF_CHECK
// value checks share.
//
// An item's kind (DEFAULT_TYPE) decides what it does:
//   DEFAULT_EMPTY       the field ITEM_NAME, when blank, gets ResolveDefaultValue(DEFAULT_VALUE)
//   DEFAULT_FIX         the field always gets ResolveDefaultValue(DEFAULT_VALUE)
//   DEFAULT_SAME        the field always gets ResolveSameValue(DEFAULT_VALUE)
//   DEFAULT_SAME_EMPTY  the field, when blank, gets ResolveSameValue(DEFAULT_VALUE)
//   DEFAULT_IF          when IF_CONDITION holds, AssignIfValues(IF_VALUE)
//   any other           nothing
// Blank means empty once blanks (0x20) are removed at both ends; a tab is content. Item entries
// are used as they stand (untrimmed, case-sensitive). The record's fields are read by element
// access, so a field it lacks is added with an empty value; the packet is only read.
//
// Threads: the calling request's thread; the record belongs to the request, the items to the
// shared definition (only read).
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "sdk/definitions/request_definition.h"
#include "sdk/engine/engine_environment.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

// Applies the items in definition order. With firstPass only the items whose
// DO_BEFORE_TRANSFORM is exactly "Y" apply; without it every item does. False, with the
// evaluator's text in error, when a DEFAULT_IF condition cannot be evaluated: the items after it
// are not applied, those before stay applied. A TException of an IF_VALUE term passes on.
bool ApplyDefaultValues(const EngineEnvironment& environment, const QVIniPlus& packet,
                        QVProperty& record, const DefinitionItemList& items, bool firstPass,
                        QVString& error);

// A session variable's value; else the text between the double quotes of a value that begins
// and ends with one (at least two bytes); else the value unchanged.
QVString ResolveDefaultValue(const EngineEnvironment& environment, const QVString& value);

// The text a reference points to, the reference cut at ":" (pieces untrimmed):
//   F        field F of the record
//   S:F      field F of the first record of section S of the packet
//   S:K:F    field F of the first record of section S whose field K equals the record's field K
// empty text when nothing matches or for any other number of pieces.
QVString ResolveSameValue(const QVIniPlus& packet, QVProperty& record, const QVString& reference);

// Whether the condition (blanks at both ends removed) holds for the record. An evaluator failure
// gives false with its text in error; on success error is left as it was.
bool EvaluateCondition(const EngineEnvironment& environment, const QVProperty& record,
                       const QVString& condition, QVString& error);

// The assignments of an IF_VALUE text: pieces cut at " ;", each target "=" terms joined by " +";
// the terms' values joined make the target's value. Later pieces see earlier assignments. A
// TException of a term passes on, assignments made before it stay.
void AssignIfValues(const EngineEnvironment& environment, QVProperty& record,
                    const QVString& ifValue);
