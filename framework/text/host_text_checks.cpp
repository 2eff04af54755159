/*
 * Checks text byte by byte as code page 936 and measures or searches mixed single- and double-byte
 * text. The legality checks all rest on one scan, FindIllegalByte, so they agree on what is
 * illegal and where. When asked to log, CheckIllegalChar turns the position found into an entry
 * naming the field, the offset and the byte, and passes it to the error log seam.
 */
#include "framework/text/host_text_checks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "framework/config/qv_ini_plus.h"
#include "qvplatform/ascii.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"
#include "framework/text/code_page_text.h"
#include "framework/text/error_log_seam.h"
#include "framework/types/shared_constants.h"

namespace {

unsigned char ByteAt(const std::string& text, size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// Printable ASCII plus TAB, LF, FF and CR; the zero byte, VT and 0x7F are illegal.
bool IsLegalSingleByte(unsigned char c) {
  return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The first illegal byte, or npos.
size_t FindIllegalByte(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = ByteAt(text, i);
    if (c >= 0x80) {
      // A lead byte that ends the text or has no valid second byte is itself reported. A valid
      // pair is skipped whole, since its second byte may lie in the ASCII range.
      if (i + 1 >= text.size() || !IsGBKChar(c, ByteAt(text, i + 1))) return i;
      i += 2;
    } else {
      if (!IsLegalSingleByte(c)) return i;
      ++i;
    }
  }
  return std::string::npos;
}

bool IsFieldName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return platform::IsAsciiAlnum(c) || c == '_'; });
}

// Start of the field around position pos: just after the nearest separator before it (" ;", CR
// or LF), or the text's start. The byte at pos is never a blank, ";", CR or LF (all legal), so it
// never belongs to a separator.
size_t FieldStart(const std::string& text, size_t pos) {
  const std::string& separator = g_FieldSeparator;
  size_t begin = 0;
  const size_t lineBreak = text.find_last_of("\r\n", pos);
  if (lineBreak != std::string::npos) begin = lineBreak + 1;
  // Starting the search a separator's length before pos keeps the match wholly in front of it. In
  // "A=1 ;B=x" followed by byte 0x01, pos is 8, the separator is found at 3 and the field begins
  // at 5.
  const size_t before =
      pos >= separator.size() ? text.rfind(separator, pos - separator.size()) : std::string::npos;
  if (before != std::string::npos) begin = std::max(begin, before + separator.size());
  return begin;
}

// The entry that names where the illegal byte sits without copying any of the field's value.
std::string IllegalCharEntry(const std::string& text, size_t pos) {
  const size_t begin = FieldStart(text, pos);
  std::string name = "?";
  size_t offset = pos - begin;
  const size_t equals = text.find('=', begin);
  // An "=" after the illegal byte cannot end this field's name. Without a usable name the entry
  // keeps "?" and counts the offset from the field's start; in the example above it gives field B,
  // offset 1.
  if (equals != std::string::npos && equals < pos) {
    const std::string_view candidate(text.data() + begin, equals - begin);
    if (IsFieldName(candidate)) {
      name.assign(candidate);
      offset = pos - (equals + 1);
    }
  }
  return platform::Cp936(u8"发现非法字符:") + "field " + name + ", offset " +
         std::to_string(offset) + ", byte 0x" + ToHexDigit(ByteAt(text, pos) >> 4) +
         ToHexDigit(ByteAt(text, pos));
}

}  // namespace

bool IsGBKChar(unsigned char first, unsigned char second) {
  return first >= 0x81 && first <= 0xFE &&
         ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE));
}

bool IsBig5Char(unsigned char first, unsigned char second) {
  return first >= 0xA1 && first <= 0xF9 &&
         ((second >= 0x40 && second <= 0x7E) || (second >= 0xA1 && second <= 0xFE));
}

bool IsLegalText(const std::string& text) { return FindIllegalByte(text) == std::string::npos; }

int GetIllegalCharPos(const std::string& text) {
  const size_t pos = FindIllegalByte(text);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// An empty result means that no value is illegal, as an empty value always passes.
std::string FindIllegalValue(const QVIniPlus& packet) {
  for (const auto& [section, records] : packet) {
    for (const QVProperty& record : records) {
      for (const auto& [name, value] : record) {
        if (!IsLegalText(value)) return value;
      }
    }
  }
  return std::string();
}

bool CheckIllegalChar(const std::string& text, bool log, const std::string& context) {
  const size_t pos = FindIllegalByte(text);
  if (pos == std::string::npos) return false;
  if (log) WriteErrorLog(IllegalCharEntry(text, pos), context);
  return true;
}

// Adds two bytes for each unbroken run of double-byte characters: "A", two such characters and "B"
// take 6 bytes and give 8. A single byte between the two characters would make two runs and add 4.
int GetHostLength(const std::string& text) {
  size_t length = text.size();
  bool inDoubleByteRun = false;
  size_t i = 0;
  while (i < text.size()) {
    if (i + 1 < text.size()) {
      const unsigned char first = ByteAt(text, i);
      const unsigned char second = ByteAt(text, i + 1);
      if (IsBig5Char(first, second) || IsGBKChar(first, second)) {
        if (!inDoubleByteRun) length += 2;
        inDoubleByteRun = true;
        i += 2;
        continue;
      }
    }
    inDoubleByteRun = false;
    ++i;
  }
  return static_cast<int>(length);
}

bool ContainsText(const std::string& text, const std::string& part) {
  if (part.empty()) return true;
  // Comparing whole UTF-16 units keeps a part such as "A" from matching the second byte of a
  // double-byte character.
  const std::u16string wideText = platform::ToUtf16(text, platform::kCodePageAcp);
  const std::u16string widePart = platform::ToUtf16(part, platform::kCodePageAcp);
  return wideText.find(widePart) != std::u16string::npos;
}
