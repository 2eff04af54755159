/*
 * Tests single field values and returns either the empty text, when the value passes, or a message
 * id with the field's name. CheckFieldOfType chooses the test by a numeric data type and passes on
 * the length limits that test needs. A test stops at its first fault, so the order of its steps
 * decides which id is reported. No state is kept between calls, and CheckPrefixedAsciiField alone
 * changes the value it is given.
 */
#include "framework/packets/field_checks.h"

#include <algorithm>

#include "framework/packets/field_text_rules.h"
#include "qvplatform/ascii.h"
#include "framework/text/validators.h"

namespace {

QVString Coded(const char* id, const QVString& name) { return QVString(id) + "  ;" + name; }

bool LengthWithin(size_t length, int32_t minLen, int32_t maxLen) {
  // Both bounds are included. They are compared as unsigned numbers, so a negative one turns into
  // a very large limit.
  return static_cast<uint32_t>(minLen) <= length && length <= static_cast<uint32_t>(maxLen);
}

bool IsAsciiFieldByte(char c) {
  // Bytes from 127 up fail, which shuts out double-byte text; of the control characters only CR,
  // LF and tab pass.
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 32 && byte <= 126) || c == '\r' || c == '\n' || c == '\t';
}

// The test of a "-" that only a leading sign may hold: none after the first byte, at most one.
bool SignMisplaced(const QVString& value) { return value.find('-', 1) != std::string::npos; }

}  // namespace

QVString CheckAccountField(const QVString& name, const QVString& value) {
  return IsAccount(value) ? QVString() : Coded("QVCN022", name);
}

QVString CheckCurrencyField(const QVString& name, const QVString& value) {
  return IsCurrency(value) ? QVString() : Coded("QVCN023", name);
}

QVString CheckDateField(const QVString& name, const QVString& value) {
  return IsDate(value) ? QVString() : Coded("QVCN024", name);
}

QVString CheckTimeField(const QVString& name, const QVString& value) {
  return IsTime(value) ? QVString() : Coded("QVCN033", name);
}

QVString CheckTextField(const QVString& name, const QVString& value, int32_t maxLen,
                        int32_t minLen) {
  if (!IsLegalText(value)) return Coded("QVCN025", name);
  // The limits apply to the length GetHostLength reports, not to the byte count of the value.
  const int hostLength = GetHostLength(value);
  if (hostLength < minLen || hostLength > maxLen) return Coded("QVCN026", name);
  return QVString();
}

QVString CheckAsciiField(const QVString& name, const QVString& value, int32_t maxLen,
                         int32_t minLen) {
  if (!std::all_of(value.begin(), value.end(), IsAsciiFieldByte)) return Coded("QVCN025", name);
  if (!value.CheckLength(minLen, maxLen)) return Coded("QVCN026", name);
  return QVString();
}

QVString CheckPrefixedAsciiField(const QVString& name, QVString& value, int32_t maxLen,
                                 int32_t minLen) {
  QVString message = CheckAsciiField(name, value, maxLen, minLen);
  // The length was checked without the added "0", so a value of exactly maxLen bytes leaves one
  // byte longer. On a fault the value stays as it was.
  if (message.empty()) value = QVString("0" + value);
  return message;
}

QVString CheckSwiftField(const QVString& name, const QVString& value, int32_t maxLen,
                         int32_t minLen) {
  if (!ValidateSwiftText(value).empty()) return Coded("QVCN034", name);
  if (!value.CheckLength(minLen, maxLen)) return Coded("QVCN044", name);
  return QVString();
}

QVString CheckIntegerField(const QVString& name, const QVString& value, int32_t maxLen,
                           int32_t minLen) {
  if (SignMisplaced(value)) return Coded("QVCN031", name);
  // The sign is left out of the length check: "-12345" is measured as 5. A second "-", as in "1-2"
  // or "--1", has already been refused above.
  const QVString body = !value.empty() && value[0] == '-' ? QVString(value.substr(1)) : value;
  if (!std::all_of(body.begin(), body.end(), platform::IsAsciiDigit)) {
    return Coded("QVCN032", name);
  }
  if (!body.CheckLength(minLen, maxLen)) return Coded("QVCN045", name);
  return QVString();
}

QVString CheckDecimalField(const QVString& name, const QVString& value, int32_t maxLen,
                           int32_t minLen, int32_t decNum) {
  // The index of the first byte after an optional sign, and also the number of sign bytes to take
  // off the length later.
  const size_t sign = !value.empty() && value[0] == '-' ? 1 : 0;
  const size_t length = value.size();
  if (SignMisplaced(value)) return Coded("QVCN027", name);
  for (size_t i = sign; i < length; ++i) {
    if (!platform::IsAsciiDigit(value[i]) && value[i] != '.') return Coded("QVCN028", name);
  }
  // A sign must be followed by a number.
  if (sign == 1 && length == 1) return Coded("QVCN027", name);
  // A leading zero must be followed by the point.
  if (sign < length && value[sign] == '0' && value != "0" &&
      (sign + 1 >= length || value[sign + 1] != '.')) {
    // "0" and "0.5" get past this test, while "05" and "-0" do not: the exception is for the exact
    // text "0".
    return Coded("QVCN027", name);
  }
  const size_t point = value.find('.');
  const bool hasPoint = point != std::string::npos;
  if (hasPoint && value.find('.', point + 1) != std::string::npos) return Coded("QVCN027", name);
  // Together with the next test this demands a digit on each side of the point, so ".5" and "5."
  // are both refused.
  if (sign < length && value[sign] == '.') return Coded("QVCN027", name);
  if (length > 0 && value.back() == '.') return Coded("QVCN027", name);
  // With decNum 2, "1.234" has 5 - 1 - 1 = 3 decimals and gives QVCN029; fewer decimals than
  // decNum are accepted.
  if (hasPoint && length - point - 1 > static_cast<uint32_t>(decNum)) {
    return Coded("QVCN029", name);
  }
  // With maxLen 10 and decNum 2, 8 places remain before the point, even when the value has no
  // decimals: "123456789" gives QVCN070.
  const size_t integerPart = hasPoint ? point : length;
  if (integerPart > static_cast<uint32_t>(maxLen) - static_cast<uint32_t>(decNum)) {
    return Coded("QVCN070", name);
  }
  // Sign and point do not count: "-123.45" has 7 - 1 - 1 = 5 digits. An empty value arrives here
  // with 0 digits, so minLen decides on it.
  const size_t digits = length - sign - (hasPoint ? 1 : 0);
  if (!LengthWithin(digits, minLen, maxLen)) return Coded("QVCN030", name);
  return QVString();
}

QVString CheckFieldOfType(int32_t dataType, const QVString& name, const QVString& value,
                          int32_t maxLen, int32_t minLen, int32_t decNum) {
  // The account, currency, date and time tests take no length limits, and decNum matters to the
  // decimal test alone. A data type not listed passes without being tested.
  switch (dataType) {
    case 5001: return CheckAccountField(name, value);
    case 5002: return CheckCurrencyField(name, value);
    case 5003: return CheckDateField(name, value);
    case 5004: return CheckTextField(name, value, maxLen, minLen);
    case 5005: return CheckDecimalField(name, value, maxLen, minLen, decNum);
    case 5006: return CheckIntegerField(name, value, maxLen, minLen);
    case 5007: return CheckAsciiField(name, value, maxLen, minLen);
    case 5008: return CheckTimeField(name, value);
    case 5009: return CheckSwiftField(name, value, maxLen, minLen);
    default: return QVString();
  }
}
