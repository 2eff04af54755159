#include "sdk/engine/number_conversions.h"

#include <string>

#include "sdk/engine/field_format.h"
#include "sdk/engine/transform_steps.h"
#include "framework/text/amount_text.h"
#include "framework/text/validators.h"

namespace {

// Host number fields are far shorter; the bound keeps a mistaken definition from asking for
// huge texts.
constexpr int kMaxHostDigits = 64;

constexpr char kConvertFloat[] = "CONVERT_FLOAT";
constexpr char kConvertInt[] = "CONVERT_INT";

// What an item did.
enum class Outcome { kConverted, kUnchanged, kValueDoesNotFit, kNoFormat };

bool ValidFormat(const HostNumberFormat& format) {
  return format.digits > 0 && format.digits <= kMaxHostDigits && format.scale >= 0 &&
         format.scale <= format.digits;
}

bool ValidWidth(int width) { return width > 0 && width <= kMaxHostDigits; }

// A decimal text taken apart: its sign and its digits before and after the point, the integer
// digits without leading zeros.
struct DecimalParts {
  bool negative = false;
  std::string integer;
  std::string decimals;
};

// An optional sign, digits, and with allowPoint at most one point with digits around it; at
// least one digit. False for anything else.
bool SplitDecimal(const QVString& text, bool allowPoint, DecimalParts& parts) {
  size_t at = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    parts.negative = text[0] == '-';
    at = 1;
  }
  const std::string rest = text.substr(at);
  const size_t point = rest.find('.');
  if (point != std::string::npos && !allowPoint) return false;
  parts.integer = rest.substr(0, point);
  parts.decimals = point == std::string::npos ? std::string() : rest.substr(point + 1);
  if (!IsAllDigit(parts.integer) || !IsAllDigit(parts.decimals)) return false;
  if (parts.integer.empty() && parts.decimals.empty()) return false;
  parts.integer.erase(0, parts.integer.find_first_not_of('0'));
  return true;
}

// digits with a negative number's sign overpunched into the last one.
std::string Overpunched(std::string digits, bool negative) {
  if (negative) digits.back() = OverpunchNegative(digits.back());
  return digits;
}

// A host text of at most width characters, filled with "0" on the left to width, its sign read
// from the last character ("}" and "J" to "R" mark a negative number) and that character
// restored to its digit. False when the text is longer or holds anything but digits.
bool ReadHostDigits(const QVString& host, int width, std::string& digits, bool& negative) {
  if (host.size() > static_cast<size_t>(width)) return false;
  digits = std::string(width - host.size(), '0') + host;
  char& last = digits.back();
  negative = last == '}' || (last >= 'J' && last <= 'R');
  if (last == '}') last = '0';
  if (last >= 'J' && last <= 'R') last = static_cast<char>(last - 25);
  return IsAllDigit(digits);
}

std::string WithoutLeadingZeros(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

// The input side's format of a field: the field format check's derivation from its FLDDEF.INI
// entry (the whole entry when it has no "&") and its FLDDEF item; false when the field is not of
// the wanted type.
bool DerivedFormat(const InterfaceDefinition& definition, const FieldFormatMap& formats,
                   const std::string& field, int32_t wantedType, FieldFormat& format) {
  QVString code;
  const auto entry = formats.find(field);
  if (entry != formats.end() && !FormatCodeOf(entry->second, code)) code = entry->second;
  DefinitionItems item;
  definition.FindFieldDefinition(field, item);
  format = DeriveFieldFormat(code, item);
  return format.type == wantedType;
}

Outcome ConvertFloat(const QVString& source, const HostNumberFormat& format, bool input,
                     QVString& result) {
  if (!ValidFormat(format)) return Outcome::kNoFormat;
  const bool converted =
      input ? DecimalToAs400(source, format, result) : As400ToDecimal(source, format, result);
  return converted ? Outcome::kConverted : Outcome::kValueDoesNotFit;
}

Outcome ConvertInt(const QVString& source, int width, bool input, QVString& result) {
  if (!ValidWidth(width)) return Outcome::kNoFormat;
  const bool converted =
      input ? IntegerToAs400(source, width, result) : As400ToInteger(source, width, result);
  return converted ? Outcome::kConverted : Outcome::kValueDoesNotFit;
}

// One item on a record it runs on.
Outcome ConvertItem(const DefinitionItems& item, const QVString& source,
                    const InterfaceDefinition& definition, const FieldFormatMap& formats,
                    bool input, QVString& result) {
  const std::string& type = ItemValue(item, "TRANSFORM_TYPE");
  const std::string& from = ItemValue(item, "FROM_FIELD");
  const QVString otherParam = ItemValue(item, "OTHER_PARAM");
  FieldFormat field;
  if (type == kConvertFloat) {
    HostNumberFormat format;
    if (input) {
      if (!DerivedFormat(definition, formats, from, kFieldTypeDecimal, field)) {
        return Outcome::kNoFormat;
      }
      format = {field.maximumLength, field.scale};
    } else if (!ParseNumberFormat(otherParam, format)) {
      return Outcome::kNoFormat;
    }
    return ConvertFloat(source, format, input, result);
  }
  if (input) {
    if (!DerivedFormat(definition, formats, from, kFieldTypeInteger, field)) {
      return Outcome::kNoFormat;
    }
    return ConvertInt(source, field.maximumLength, input, result);
  }
  if (otherParam.empty() || !IsAllDigit(otherParam)) return Outcome::kUnchanged;
  return ConvertInt(source, otherParam.ToInt(), input, result);
}

}  // namespace

bool ApplyNumberConversions(QVProperty& record, const InterfaceDefinition& definition,
                            const FieldFormatMap& formats, bool input, QVString& error) {
  for (const DefinitionItems& item : definition.m_vecTransformDef) {
    const std::string& type = ItemValue(item, "TRANSFORM_TYPE");
    if (type != kConvertFloat && type != kConvertInt) continue;
    if (!TransformItemRuns(record, item)) continue;
    const QVString source = record[ItemValue(item, "FROM_FIELD")];
    QVString result;
    switch (ConvertItem(item, source, definition, formats, input, result)) {
      case Outcome::kConverted:
        record[ItemValue(item, "TO_FIELD")] = result;
        break;
      case Outcome::kUnchanged:
        break;
      case Outcome::kValueDoesNotFit:
        error = "SDKN032  ;" + ItemValue(item, "FROM_FIELD");
        return false;
      case Outcome::kNoFormat:
        error = "SDKN033  ;" + ItemValue(item, "FROM_FIELD");
        return false;
    }
  }
  return true;
}

bool ParseNumberFormat(const QVString& text, HostNumberFormat& format) {
  const QVString trimmed = text.Trim();
  const size_t f = trimmed.find('F');
  if (f == std::string::npos) return false;
  const QVString digits = trimmed.substr(0, f);
  const QVString scale = trimmed.substr(f + 1);
  if (digits.empty() || digits.size() > 4 || scale.size() > 4 || !IsAllDigit(digits) ||
      !IsAllDigit(scale)) {
    return false;
  }
  const HostNumberFormat parsed{digits.ToInt(), scale.ToInt()};
  if (!ValidFormat(parsed)) return false;
  format = parsed;
  return true;
}

bool DecimalToAs400(const QVString& value, const HostNumberFormat& format, QVString& host) {
  DecimalParts parts;
  if (!ValidFormat(format) || !SplitDecimal(value, true, parts)) return false;
  const size_t scale = static_cast<size_t>(format.scale);
  const size_t integerDigits = static_cast<size_t>(format.digits - format.scale);
  while (parts.decimals.size() > scale && parts.decimals.back() == '0') parts.decimals.pop_back();
  if (parts.decimals.size() > scale || parts.integer.size() > integerDigits) return false;
  const std::string digits = std::string(integerDigits - parts.integer.size(), '0') +
                             parts.integer + parts.decimals +
                             std::string(scale - parts.decimals.size(), '0');
  host = Overpunched(digits, parts.negative);
  return true;
}

bool As400ToDecimal(const QVString& host, const HostNumberFormat& format, QVString& value) {
  std::string digits;
  bool negative = false;
  if (!ValidFormat(format) || !ReadHostDigits(host, format.digits, digits, negative)) {
    return false;
  }
  const size_t integerDigits = static_cast<size_t>(format.digits - format.scale);
  std::string integer = WithoutLeadingZeros(digits.substr(0, integerDigits));
  if (integer.empty()) integer = "0";
  value = (negative ? "-" : "") + integer + "." + digits.substr(integerDigits);
  return true;
}

bool IntegerToAs400(const QVString& value, int width, QVString& host) {
  DecimalParts parts;
  if (!ValidWidth(width) || !SplitDecimal(value, false, parts)) return false;
  if (parts.integer.size() > static_cast<size_t>(width)) return false;
  host =
      Overpunched(std::string(width - parts.integer.size(), '0') + parts.integer, parts.negative);
  return true;
}

bool As400ToInteger(const QVString& host, int width, QVString& value) {
  std::string digits;
  bool negative = false;
  if (!ValidWidth(width) || !ReadHostDigits(host, width, digits, negative)) return false;
  const std::string number = WithoutLeadingZeros(digits);
  // Zero reads as "0", also when the host marked it negative.
  value = number.empty() ? std::string("0") : (negative ? "-" : "") + number;
  return true;
}
