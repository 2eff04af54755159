/*
 * Converts values to and from the fields of a fixed-width record, choosing a function by the
 * field's type letter from one table for building and another for reading. When building,
 * PrepareFieldValue yields a text with its pad and side, and WriteAligned then places that in the
 * record. Reading is a single step through ReadFieldValue. No state is kept between calls. An
 * account rule also looks at the two record bytes before its field, so when building, those bytes
 * must be written before the account field is prepared.
 */
#include "comm/records/field_rules.h"

#include <cstring>

#include "comm/records/record_messages.h"
#include "comm/records/shift_out.h"
#include "comm/records/zoned_decimal.h"
#include "framework/text/amount_text.h"
#include "framework/types/str_util.h"

namespace qvcom {
namespace {

constexpr std::string_view kAccountMark = "21";
constexpr std::string_view kAccountInfix = "10";
constexpr size_t kShortAccount = 11;
constexpr size_t kLongAccount = 13;
constexpr size_t kInfixAt = 8;
constexpr char kEmptyDate[] = "00000000";

using BuildRule = PreparedValue (*)(const FieldDefinition&, const std::string&, std::string_view);
using ReadRule = std::string (*)(const FieldDefinition&, const std::string&, std::string_view);

// After "21", "12345678901" becomes "1234567810901": eight characters, the infix, then the last
// three. Any other length or prefix passes unchanged.
PreparedValue BuildAccount(const FieldDefinition&, const std::string& value,
                           std::string_view before) {
  if (value.size() == kShortAccount && before == kAccountMark) {
    return {value.substr(0, kInfixAt) + std::string(kAccountInfix) + value.substr(kInfixAt), ' ',
            Alignment::kLeft};
  }
  return {value, ' ', Alignment::kLeft};
}

PreparedValue BuildDoubleByte(const FieldDefinition& definition, const std::string& value,
                              std::string_view) {
  return {ToShiftOutForm(value, definition.length), definition.pad, Alignment::kLeft};
}

PreparedValue BuildNumber(const FieldDefinition&, const std::string& value, std::string_view) {
  return {value, '0', Alignment::kRight};
}

PreparedValue BuildAmount(const FieldDefinition&, const std::string& value, std::string_view) {
  return {CurrencyToAs400(StrToCurrency(value)), '0', Alignment::kRight};
}

PreparedValue BuildLeft(const FieldDefinition& definition, const std::string& value,
                        std::string_view) {
  return {value, definition.pad, Alignment::kLeft};
}

PreparedValue BuildRight(const FieldDefinition& definition, const std::string& value,
                         std::string_view) {
  return {value, definition.pad, Alignment::kRight};
}

struct BuildRow {
  const char* types;
  BuildRule rule;
};

constexpr BuildRow kBuildRules[] = {
    {"*", BuildAccount}, {"Cc", BuildDoubleByte}, {"DdFfNn", BuildNumber},
    {"Mm", BuildAmount}, {"lL", BuildLeft},       {"rR", BuildRight},
};

// Undoes BuildAccount. Trimming comes first because a field wider than 13 bytes carries blanks
// that would defeat the length test.
std::string ReadAccount(const FieldDefinition&, const std::string& value, std::string_view before) {
  const std::string trimmed = StrUtil::Trim(value);
  if (trimmed.size() == kLongAccount && trimmed.compare(kInfixAt, 2, kAccountInfix) == 0 &&
      before == kAccountMark) {
    return trimmed.substr(0, kInfixAt) + trimmed.substr(kInfixAt + kAccountInfix.size());
  }
  return trimmed;
}

std::string ReadDoubleByte(const FieldDefinition&, const std::string& value, std::string_view) {
  return StrUtil::Trim(WithoutShiftBytes(value));
}

// An empty value built into an 8-byte date field is filled with "0" throughout, so "00000000"
// reads back as empty. Zeros of another length are returned as they are.
std::string ReadDate(const FieldDefinition&, const std::string& value, std::string_view) {
  const std::string trimmed = StrUtil::Trim(value);
  return trimmed == kEmptyDate ? std::string() : trimmed;
}

// For "20&12F2" the pad is the character "2", giving 2 decimals.
std::string ReadZoned(const FieldDefinition& definition, const std::string& value,
                      std::string_view) {
  // A definition without its decimals digit reads as a whole number.
  const int decimals = definition.pad >= '0' && definition.pad <= '9' ? definition.pad - '0' : 0;
  return ReadZonedDecimal(StrUtil::Trim(value), decimals);
}

// A blank field returns early and stays empty, without going through the amount conversion.
std::string ReadAmount(const FieldDefinition&, const std::string& value, std::string_view) {
  const std::string trimmed = StrUtil::Trim(value);
  return trimmed.empty() ? trimmed : StrUtil::Trim(As400ToCurrency(trimmed));
}

// "00042" gives "42". A field of zeros or blanks is empty after the cuts and gives "0".
std::string ReadCount(const FieldDefinition&, const std::string& value, std::string_view) {
  const std::string number = StrUtil::Trim(StrUtil::CutStartChar(value, '0'));
  return number.empty() ? "0" : number;
}

// Blanks at the front are kept, as they may belong to left-aligned text.
std::string ReadLeftText(const FieldDefinition&, const std::string& value, std::string_view) {
  return StrUtil::TrimRight(value);
}

std::string ReadTrimmed(const FieldDefinition&, const std::string& value, std::string_view) {
  return StrUtil::Trim(value);
}

struct ReadRow {
  char type;
  ReadRule rule;
};

// Matching is by exact letter, so "c" is built like "C" but read by ReadTrimmed, as is any letter
// without a row here.
constexpr ReadRow kReadRules[] = {
    {'*', ReadAccount}, {'C', ReadDoubleByte}, {'D', ReadDate},     {'F', ReadZoned},
    {'M', ReadAmount},  {'N', ReadCount},      {'l', ReadLeftText},
};

}  // namespace

PreparedValue PrepareFieldValue(const FieldDefinition& definition, const std::string& value,
                                std::string_view before) {
  for (const BuildRow& row : kBuildRules) {
    // strchr also finds the terminating zero of the list, so without the second test a zero type
    // would match the first row and be built as an account.
    if (std::strchr(row.types, definition.type) != nullptr && definition.type != '\0') {
      return row.rule(definition, value, before);
    }
  }
  // An unknown type is an error only when building; ReadFieldValue falls back to trimming. The
  // call must not return, since no value follows it.
  ThrowRecordError(kBadFieldType);
}

std::string ReadFieldValue(const FieldDefinition& definition, const std::string& bytes,
                           std::string_view before) {
  const std::string value(bytes.c_str());
  for (const ReadRow& row : kReadRules) {
    if (row.type == definition.type) return row.rule(definition, value, before);
  }
  return ReadTrimmed(definition, value, before);
}

// Each replace puts in as many bytes as it takes out, so the record keeps its length and later
// offsets stay valid. With offset 5, length 3, value "7" and a right-aligned "0" pad, uncovered is
// 2: bytes 5 and 6 become "0" and byte 7 becomes "7".
void WriteAligned(std::string& record, const FieldDefinition& definition,
                  const PreparedValue& prepared) {
  const size_t offset = static_cast<size_t>(definition.offset);
  const size_t length = static_cast<size_t>(definition.length);
  const std::string& value = prepared.value;
  if (value.size() >= length) {
    record.replace(offset, length, value, 0, length);
    return;
  }
  const size_t uncovered = length - value.size();
  // With a blank pad the uncovered bytes are not written, so whatever the record held there shows
  // through; they are blank only if the record was blank before.
  const bool fill = prepared.pad != ' ';
  if (prepared.alignment == Alignment::kLeft) {
    record.replace(offset, value.size(), value);
    if (fill) record.replace(offset + value.size(), uncovered, uncovered, prepared.pad);
  } else {
    if (fill) record.replace(offset, uncovered, uncovered, prepared.pad);
    record.replace(offset + uncovered, value.size(), value);
  }
}

}  // namespace qvcom
