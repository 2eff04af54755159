#include "tools/run_command/character_columns.h"

#include <cstdint>

namespace {

struct ColumnRange {
  char32_t from;
  char32_t to;
  int columns;
};

// The ranges that differ from one column, in order (Unicode's East Asian Wide and Fullwidth
// blocks, and the common combining and zero-width ones).
constexpr ColumnRange kRanges[] = {
    {0x0300, 0x036f, 0},   {0x0483, 0x0489, 0},   {0x0591, 0x05bd, 0},   {0x1100, 0x115f, 2},
    {0x1ab0, 0x1aff, 0},   {0x1dc0, 0x1dff, 0},   {0x200b, 0x200f, 0},   {0x20d0, 0x20ff, 0},
    {0x2e80, 0x303e, 2},   {0x3041, 0x33ff, 2},   {0x3400, 0x4dbf, 2},   {0x4e00, 0x9fff, 2},
    {0xa000, 0xa4cf, 2},   {0xac00, 0xd7a3, 2},   {0xf900, 0xfaff, 2},   {0xfe00, 0xfe0f, 0},
    {0xfe20, 0xfe2f, 0},   {0xfe30, 0xfe4f, 2},   {0xff00, 0xff60, 2},   {0xffe0, 0xffe6, 2},
    {0x1f300, 0x1f64f, 2}, {0x1f900, 0x1f9ff, 2}, {0x20000, 0x2fffd, 2}, {0x30000, 0x3fffd, 2},
};

// The code point of the UTF-8 sequence at the text's start; nothing valid gives 0xFFFD.
char32_t FirstCodePoint(std::string_view text) {
  if (text.empty()) return 0xfffd;
  const auto lead = static_cast<uint8_t>(text[0]);
  size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    value = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    value = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0xfffd;
  }
  if (text.size() < length) return 0xfffd;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xc0) != 0x80) return 0xfffd;
    value = (value << 6) | (next & 0x3f);
  }
  return value;
}

}  // namespace

int CharacterColumns(std::string_view utf8) {
  const char32_t code_point = FirstCodePoint(utf8);
  for (const ColumnRange& range : kRanges) {
    if (code_point < range.from) break;
    if (code_point <= range.to) return range.columns;
  }
  return 1;
}
