/*
 * Checks one field value against the format its definition gives it. CheckField cuts the format
 * code out of the field entry, DeriveFieldFormat combines it with the item's attributes into type,
 * lengths and scale, and a table picks the checker for that type. A checker answers with empty
 * text when the value is accepted and with an error text otherwise. It receives the value by
 * reference and may rewrite it, so callers should go on with the value as it stands after the
 * check.
 */
#include "sdk/engine/field_format.h"

#include <functional>
#include <map>
#include <string>

#include "sdk/engine/value_checks.h"
#include "framework/packets/field_checks.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace {

bool IsBlank(const std::string& text) { return StrUtil::Trim(text).empty(); }

// The integer of an item attribute; 0 when it is blank.
int32_t ItemInteger(const DefinitionItems& item, const char* name) {
  // A blank attribute gives 0, which DeriveFieldFormat treats as not set for the maximum length
  // and the decimal scale.
  const std::string& text = ItemValue(item, name);
  return IsBlank(text) ? 0 : StrUtil::ToInt(text);
}

bool Contains(const QVString& code, char letter) { return code.find(letter) != std::string::npos; }

// The leading run of digits of the code.
QVString LeadingDigits(const QVString& code) {
  size_t end = 0;
  while (end < code.size() && code[end] >= '0' && code[end] <= '9') ++end;
  return code.substr(0, end);
}

// A letter of the format code with the type and scale it stands for. The scale 0 of "F" is a
// placeholder: the real one is read from the text after the letter.
struct CodeLetter {
  char letter;
  int32_t type;
  int32_t scale;
};

// In the order the letters are tested: "F" wins over "M", "D" over "C".
constexpr CodeLetter kCodeLetters[] = {
    {'*', 5001, 0}, {'D', 5003, 0}, {'C', 5004, 0}, {'F', 5005, 0}, {'M', 5005, 2}, {'N', 5006, 0},
};
// The type of a code that holds none of the letters, such as "20".
constexpr int32_t kFieldTypeAscii = 5007;

// The checker of a type, given the derived format; it may rewrite the value.
using FieldChecker = std::function<QVString(const EngineEnvironment&, const QVString& name,
                                            QVString& value, const FieldFormat&)>;

const std::map<int32_t, FieldChecker>& FieldCheckers() {
  using F = const FieldFormat&;
  using E = const EngineEnvironment&;
  using N = const QVString&;
  static const std::map<int32_t, FieldChecker> checkers = {
      {5001, [](E, N name, QVString& value, F) { return CheckAccountField(name, value); }},
      {5002,
       [](E e, N name, QVString& value, F) { return CheckCurrencyCodeField(e, name, value); }},
      {5003, [](E, N name, QVString& value, F) { return CheckDateField(name, value); }},
      {5004, [](E, N name, QVString& value,
                F f) { return CheckTextField(name, value, f.maximumLength, f.minimumLength); }},
      {5005,
       [](E, N name, QVString& value, F f) {
         return CheckDecimalField(name, value, f.maximumLength, f.minimumLength, f.scale);
       }},
      {5006, [](E, N name, QVString& value,
                F f) { return CheckIntegerField(name, value, f.maximumLength, f.minimumLength); }},
      {5007, [](E, N name, QVString& value,
                F f) { return CheckAsciiField(name, value, f.maximumLength, f.minimumLength); }},
      {5008, [](E, N name, QVString& value, F) { return CheckTimeField(name, value); }},
      {5009, [](E, N name, QVString& value,
                F f) { return CheckSwiftField(name, value, f.maximumLength, f.minimumLength); }},
      {kFieldTypePrefixedAscii,
       [](E, N name, QVString& value, F f) {
         // The check runs on a copy, so a refused value reaches the caller unchanged.
         QVString prefixed = value;
         const QVString result =
             CheckPrefixedAsciiField(name, prefixed, f.maximumLength, f.minimumLength);
         if (result.empty()) {
           // Overwrites the first byte of the checked copy; nothing is inserted.
           prefixed[0] = '\x0c';  // the host reads the form-feed byte in front of the value
           value = prefixed;
         }
         return result;
       }},
  };
  return checkers;
}

}  // namespace

// The entry "Amount&16F2" gives the code "16F2". Only the first "&" counts, and without one the
// code is left untouched.
bool FormatCodeOf(const QVString& entry, QVString& code) {
  const size_t ampersand = entry.find('&');
  if (ampersand == std::string::npos) return false;
  code = entry.substr(ampersand + 1);
  return true;
}

// The item's attributes are used only when FIELD_TYPE is filled; otherwise the letters decide the
// type. "16F2" gives type 5005, maximum length 16 and scale 2; "13M" gives type 5005, length 13
// and scale 2; "20" gives type 5007 and length 20.
FieldFormat DeriveFieldFormat(const QVString& formatCode, const DefinitionItems& item) {
  FieldFormat format;
  if (!IsBlank(ItemValue(item, "FIELD_TYPE"))) {
    format.type = ItemInteger(item, "FIELD_TYPE");
    format.minimumLength = ItemInteger(item, "FIELD_MINLEN");
    format.maximumLength = ItemInteger(item, "FIELD_MAXLEN");
    format.scale = ItemInteger(item, "FIELD_SCALE");
  } else {
    format.type = kFieldTypeAscii;
    for (const CodeLetter& letter : kCodeLetters) {
      if (!Contains(formatCode, letter.letter)) continue;
      format.type = letter.type;
      format.scale = letter.scale;
      // The first match in table order ends the search, wherever the letter stands in the code.
      break;
    }
  }
  // Also fills the gap when the item sets a type but no maximum length.
  if (format.maximumLength == 0) format.maximumLength = LeadingDigits(formatCode).ToInt();
  // A FIELD_SCALE of 0 counts as not set, so the code can still supply the scale.
  if (format.type == kFieldTypeDecimal && format.scale == 0) {
    const size_t f = formatCode.find('F');
    if (f != std::string::npos) {
      format.scale = StrUtil::ToInt(formatCode.substr(f + 1));
    } else if (Contains(formatCode, 'M')) {
      // Reached when the type came from the item; the letter table already gives "M" its scale of
      // 2.
      format.scale = 2;
    }
  }
  return format;
}

bool CheckField(const EngineEnvironment& environment, const QVString& name, QVString& value,
                const QVString& entry, const DefinitionItems& item, QVString& error) {
  QVString code;
  if (!FormatCodeOf(entry, code)) {
    error = "Get flddef.ini field value error!";
    return false;
  }
  QVString result;
  // Deriving the format is inside the try as well, so a TException from converting an attribute or
  // a code becomes an error text for this field and does not end the caller's work.
  try {
    const FieldFormat format = DeriveFieldFormat(code, item);
    const auto checker = FieldCheckers().find(format.type);
    // A type without a checker is refused with SDKN007, so a mistyped FIELD_TYPE cannot let a
    // value through unchecked.
    result = checker == FieldCheckers().end() ? QVString("SDKN007")
                                              : checker->second(environment, name, value, format);
  } catch (const TException& e) {
    result = "[CheckField error]: " + e.GetMessage();
  }
  if (result.empty()) return true;
  error = result;
  return false;
}

// Accepts the value when HasParamKey finds it for SYCCYNBR in NEWHOSTPARAM; otherwise the result
// is the message id followed by the field's name.
QVString CheckCurrencyCodeField(const EngineEnvironment& environment, const QVString& name,
                                const QVString& value) {
  if (HasParamKey(environment, value, "SYCCYNBR", "NEWHOSTPARAM")) return QVString();
  return "QVCN071  ;" + name;
}
