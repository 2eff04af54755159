// Number conversions: the transform items CONVERT_FLOAT (decimal numbers) and CONVERT_INT
// (integers) turn the decimal text of the ERP packets ("-12.5") into the host's number text and
// back, under the item rule of transform_steps.h.
//
// Host number text: exactly the field's digit count of digits, the decimals implied by position
// (the last scale digits), a negative number's last digit overpunched:
//   digit          0 1 2 3 4 5 6 7 8 9
//   when negative  } J K L M N O P Q R
// A number format is the digit count, "F" and the scale ("15F2": 13 integer digits and 2
// decimals); an integer's width is its digit count.
//
// Input side (before the host call): the field's format is derived from its FLDDEF.INI entry and
// FLDDEF item by the field format check's rule (field_format.h): CONVERT_FLOAT needs a decimal
// (type 5005) and uses its maximum length and scale, CONVERT_INT an integer (type 5006) and uses
// its maximum length as the width. Reply side: CONVERT_FLOAT reads the format from OTHER_PARAM,
// CONVERT_INT the width from OTHER_PARAM when that is digits only (otherwise the field is left
// as it is).
//
// An amount is never changed on the way: a value that does not fit its format (more integer
// digits or decimals than it has room for, a character that is no digit) is refused with
// "SDKN032  ;" and the field; a format that cannot be derived or makes no sense (no digits, a
// scale above the digit count, a width of 0) with "SDKN033  ;" and the field. Leading zeros and
// decimals' trailing zeros may be dropped, as they do not change the number.
#pragma once

#include <map>
#include <string>

#include "sdk/definitions/request_definition.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

struct HostNumberFormat {
  int digits = 0;
  int scale = 0;
};

// field name -> its FLDDEF.INI entry (label "&" format code); empty on the reply side.
using FieldFormatMap = std::map<std::string, std::string>;

// Runs the CONVERT_FLOAT and CONVERT_INT items of the interface over the record (input: to host
// texts; otherwise: to decimal texts). False at the first refused item, with its error text; the
// fields converted before it keep their new values.
bool ApplyNumberConversions(QVProperty& record, const InterfaceDefinition& definition,
                            const FieldFormatMap& formats, bool input, QVString& error);

// A number format "dFs" (blanks around allowed, s may be empty); false when it is none or when
// d is 0 or s is above d.
bool ParseNumberFormat(const QVString& text, HostNumberFormat& format);

// The conversions of one value; false, result untouched, when the value does not fit.
bool DecimalToAs400(const QVString& value, const HostNumberFormat& format, QVString& host);
bool As400ToDecimal(const QVString& host, const HostNumberFormat& format, QVString& value);
bool IntegerToAs400(const QVString& value, int width, QVString& host);
bool As400ToInteger(const QVString& host, int width, QVString& value);
