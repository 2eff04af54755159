// One field of a fixed-width record as the field-definition table describes it: the text
//
//   <offset> "&" <length> [<type> [<pad>]]
//
// gives the field's offset in the record (from 0), its length in bytes, a type letter ("l" when
// absent) and a pad character (a blank when absent; for type F the number of decimals as a
// digit). "5&3" is offset 5, length 3, type l, blank pad; "20&12F2" a number of 12 bytes with 2
// decimals. Definitions are at most 15 characters long.
#pragma once

#include <cstddef>
#include <string>

namespace qvcom {

inline constexpr size_t kLongestDefinition = 15;

struct FieldDefinition {
  int offset = 0;
  int length = 0;
  char type = 'l';
  char pad = ' ';

  // Whether the field lies inside a record of recordLength bytes (a negative offset or length,
  // which a damaged definition can give, never does).
  bool FitsIn(size_t recordLength) const;
};

// The definition the text stands for; TException QVCM156 when it holds no "&".
FieldDefinition ParseFieldDefinition(const std::string& text);

}  // namespace qvcom
