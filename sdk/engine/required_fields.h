// The record-level checks of an input interface's field lists: every field of NOTNULL
// (m_vecNotNull) present and not blank in each record, and every field of UNIQUE (m_vecUnique)
// with a different value in each record of the section. Blank means empty once blanks (0x20) are
// removed at both ends; a tab is content. Unique values are compared exactly (case and blanks
// count).
#pragma once

#include "sdk/definitions/request_definition.h"
#include "sdk/engine/engine_environment.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

// False at the first listed field that the record lacks or holds blank, with error "QVCN020  ;"
// and the field name (untranslated). The record is not changed.
bool CheckNotNullFields(const QVProperty& record, const DefinitionNameList& fields,
                        QVString& error);

// False at the first record that repeats a value of an earlier record in the first listed field
// that repeats one, with error already translated: the text of "SDKN005  ;" and the record's
// position (from 1) followed by "SDKN001  ;" and the field name with its id. A record that lacks
// a listed field holds it as empty text afterwards. A section of at most one record passes.
bool CheckUniqueFieldValues(const EngineEnvironment& environment, const DefinitionNameList& fields,
                            QVPropertyVector& records, QVString& error);
