/*
 * Converts between plain double-byte text and its shift-enclosed form, walking the bytes once and
 * reserving room for the closing byte before a character is added.
 */
#include "comm/records/shift_out.h"

#include <cstdint>

namespace qvcom {

std::string ToShiftOutForm(const std::string& value, int fieldLength) {
  std::string out;
  bool runOpen = false;
  for (size_t i = 0; i < value.size();) {
    const int written = static_cast<int>(out.size());
    if (static_cast<uint8_t>(value[i]) >= 0x80) {
      // A lead byte without its second byte is no character: the conversion ends there.
      if (i + 1 >= value.size()) break;
      if (!runOpen) {
        if (written >= fieldLength - 3) break;
        out += kShiftOut;
        runOpen = true;
      } else if (written >= fieldLength - 2) {
        // In 6 bytes a second character fits, as 3 written + 2 + 1 = 6; in 5 it does not, and the
        // run closes at 4.
        break;
      }
      out.append(value, i, 2);
      i += 2;
    } else {
      if (runOpen) {
        out += kShiftIn;
        runOpen = false;
      }
      // The size is read afresh, since a shift-in may just have been added.
      if (static_cast<int>(out.size()) >= fieldLength) break;
      out += value[i];
      ++i;
    }
  }
  if (runOpen) out += kShiftIn;
  return out;
}

std::string WithoutShiftBytes(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (const char byte : value) {
    if (byte != kShiftOut && byte != kShiftIn) out += byte;
  }
  return out;
}

}  // namespace qvcom
