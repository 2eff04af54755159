// The field types of the fixed-width records: how a value is prepared before it is written into
// a record, and how a field's bytes are read back into a value.
//
//   type   building                                    reading
//   *      blank pad, left; see below                  trimmed; see below
//   C, c   shift-out form within the field, left       C: shift bytes removed, trimmed; c: trimmed
//   D, d   "0" pad, right                              D: trimmed, "00000000" empty; d: trimmed
//   F, f   "0" pad, right                              F: signed zoned decimal; f: trimmed
//   M, m   host amount form, "0" pad, right            M: amount text, trimmed; m: trimmed
//   N, n   "0" pad, right                              N: leading "0"s removed, trimmed, empty
//                                                      becomes "0"; n: trimmed
//   l, L   the definition's pad, left                  l: trailing blanks removed; L: trimmed
//   r, R   the definition's pad, right                 trimmed
//   other  TException QVCM155                          trimmed
//
// Type * carries an account number: when the two record bytes just before the field are "21"
// (a field at offset 2 or more), an 11-character value is written as its first 8 characters,
// "10" and its last 3, and a 13-character value with "10" at positions 8-9 is read back without
// them. Trimmed means without blanks at both ends. A read value is cut at its first zero byte
// before any rule.
#pragma once

#include <string>
#include <string_view>

#include "comm/records/field_definition.h"

namespace qvcom {

enum class Alignment { kLeft, kRight };

struct PreparedValue {
  std::string value;
  char pad;
  Alignment alignment;
};

// before: the two record bytes in front of the field, empty for a field at offset 0 or 1.
PreparedValue PrepareFieldValue(const FieldDefinition& definition, const std::string& value,
                                std::string_view before);
std::string ReadFieldValue(const FieldDefinition& definition, const std::string& bytes,
                           std::string_view before);

// Writes value into the field of record at offset, length: a value as long as the field or
// longer fills it with its first length bytes; a shorter one goes to the field's start (left)
// or end (right), and the bytes it does not cover are filled with the pad unless the pad is a
// blank, which leaves them as they were. The field must lie inside the record.
void WriteAligned(std::string& record, const FieldDefinition& definition,
                  const PreparedValue& prepared);

}  // namespace qvcom
