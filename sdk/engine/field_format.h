// The field format check: one field of an input record against its format definition, which
// comes from the field's FLDDEF.INI entry (label "&" format code) and its FLDDEF_ITEM in the flow
// definition (FIELD_TYPE, FIELD_MINLEN, FIELD_MAXLEN, FIELD_SCALE). The number conversions derive
// a field's host number format by the same rule (DeriveFieldFormat), so that a value is checked
// and converted against one format.
//
// Derivation, integers read as StrUtil::ToInt does, blank tests trimming blanks only:
// - FIELD_TYPE not blank: type FIELD_TYPE, minimum FIELD_MINLEN, maximum FIELD_MAXLEN, scale
//   FIELD_SCALE (each 0 when blank);
// - FIELD_TYPE blank: the type from the first letter found in the code, tested in this order:
//   "*" 5001 account, "D" 5003 date, "C" 5004 text, "F" 5005 decimal, "M" 5005 decimal with
//   scale 2, "N" 5006 integer, otherwise 5007 ASCII text; the item is not read;
// - a maximum of 0 becomes the code's leading digits (0 when it has none);
// - a decimal whose scale is 0 takes the number after the code's first "F", or 2 when the code
//   has an "M" and no "F", else stays 0.
// The derived values are computed at every call; the cached definition is never written.
//
// Types and checks (framework/packets/field_checks.h): 5001 account, 5002 currency code
// (CheckCurrencyCodeField), 5003 date, 5004 text with double-byte characters, 5005 decimal, 5006
// integer, 5007 ASCII text, 5008 time, 5009 SWIFT text, 5010 ASCII text kept after the form-feed
// byte 0x0C; any other type is refused with "SDKN007".
#pragma once

#include <cstdint>

#include "sdk/definitions/request_definition.h"
#include "sdk/engine/engine_environment.h"
#include "framework/types/qv_string.h"

inline constexpr int32_t kFieldTypeDecimal = 5005;
inline constexpr int32_t kFieldTypeInteger = 5006;
inline constexpr int32_t kFieldTypePrefixedAscii = 5010;

struct FieldFormat {
  int32_t type = 0;
  int32_t minimumLength = 0;
  int32_t maximumLength = 0;
  int32_t scale = 0;
};

// The format code of a FLDDEF.INI entry: the text after its first "&"; false when it has none.
bool FormatCodeOf(const QVString& entry, QVString& code);

// The field's format from its format code and its FLDDEF item, as described above.
FieldFormat DeriveFieldFormat(const QVString& formatCode, const DefinitionItems& item);

// Checks the value against the entry and the item. False with error replaced: "Get flddef.ini
// field value error!" (an entry without "&"), "SDKN007" (unknown type), the checker's text (a
// message id, "  ;" and the field name), or "[CheckField error]: " and the text of a TException on
// the way. A valid type-5010 value becomes the byte 0x0C followed by the value. error is left
// untouched on success.
bool CheckField(const EngineEnvironment& environment, const QVString& name, QVString& value,
                const QVString& entry, const DefinitionItems& item, QVString& error);

// Empty text when the value is a currency number with a text in NEWHOSTPARAM section SYCCYNBR,
// otherwise "QVCN071  ;" and the field name.
QVString CheckCurrencyCodeField(const EngineEnvironment& environment, const QVString& name,
                                const QVString& value);
