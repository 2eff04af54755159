/*
 * Trims, searches, pads and converts plain byte strings whose text may hold double-byte
 * characters. Most functions pass their arguments to the byte routines of qv::text and copy the
 * view they get back into a new string. Both TrimEx forms start from TrimWhiteSpace, and the class
 * named at the call decides whether full-width blanks are then cut as well.
 */
#include "framework/types/str_util.h"

#include <string_view>

#include "qvplatform/ascii.h"
#include "framework/types/text_ops.h"

namespace {

constexpr char kBlank = ' ';
constexpr std::string_view kFullWidthBlank = "\xA1\xA1";

bool IsTrimExSpace(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The result views the caller's bytes, so that text must outlive it. The end is cut first; a text
// of white space only leaves end at 0 and gives an empty view.
std::string_view TrimWhiteSpace(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsTrimExSpace(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsTrimExSpace(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

// True for an empty text too, so TrimEx checks the size before asking.
bool IsFullWidthBlanksOnly(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    if (text.substr(i, 2) != kFullWidthBlank) return false;
  }
  return true;
}

}  // namespace

std::string StrUtil::LowerCase(const std::string& text) { return platform::AsciiLower(text); }
std::string StrUtil::UpperCase(const std::string& text) { return platform::AsciiUpper(text); }

std::string StrUtil::TrimLeft(const std::string& text) {
  return std::string(qv::text::TrimByteLeft(text, kBlank));
}

std::string StrUtil::TrimRight(const std::string& text) {
  return std::string(qv::text::TrimByteRight(text, kBlank));
}

std::string StrUtil::Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

std::string StrUtil::TrimEx(const std::string& text) {
  std::string_view kept = TrimWhiteSpace(text);
  // A text of full-width blanks only is kept as it is: its blanks are all leading ones.
  if (kept.size() >= 2 && !IsFullWidthBlanksOnly(kept)) {
    // The size test guards size - 2 from wrapping: three A1 bytes lose one pair, and the single
    // byte left ends the loop.
    while (kept.size() >= 2 && kept.substr(kept.size() - 2) == kFullWidthBlank) {
      kept.remove_suffix(2);
    }
  }
  return std::string(kept);
}

std::string StrUtil::CutStartChar(const std::string& text, char ch) {
  return std::string(qv::text::TrimByteLeft(text, ch));
}

// A hit preceded by an odd number of high bytes is passed over: in B0 41 the byte 41 is not found
// as "A".
unsigned int StrUtil::Find(const std::string& text, const std::string& sub) {
  const size_t pos = qv::text::FindOutsideDbcs(text, sub);
  return pos == qv::text::kNotFound ? 0xFFFFFFFFu : static_cast<unsigned int>(pos);
}

std::string StrUtil::Replace(const std::string& text, const std::string& from,
                             const std::string& to) {
  return qv::text::ReplaceAll(text, from, to);
}

std::string StrUtil::FillChar(const std::string& text, int width, char ch, bool right) {
  // Tested before the cast, which would turn -1 into a huge width.
  if (width < 0) return text;
  const size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return text.substr(0, w);
  return right ? text + std::string(w - text.size(), ch) : std::string(w - text.size(), ch) + text;
}

// Only a text starting with 0x is read as hexadecimal: "0x1F" gives 31, "12ab" gives 12.
int StrUtil::ToInt(const std::string& text) { return qv::text::TextToInt32(text); }

std::string StrUtil::ToString(int32_t value) { return qv::text::Int32ToText(value); }

std::string StrUtil::DoubleToString(double value) { return qv::text::DoubleToFixed6(value); }

std::string StrUtilGdm::TrimEx(const std::string& text) {
  return std::string(TrimWhiteSpace(text));
}

std::string StrUtilGdm::CutEndChar(const std::string& text, char ch) {
  return std::string(qv::text::TrimByteRight(text, ch));
}

int StrUtilGdm::CalTrimChar(const std::string& text, bool fromStart, const char& ch) {
  const std::string_view rest =
      fromStart ? qv::text::TrimByteLeft(text, ch) : qv::text::TrimByteRight(text, ch);
  return static_cast<int>(text.size() - rest.size());
}

int StrUtilGdm::GetReturnPos(const std::string& text, int length) {
  const int size = static_cast<int>(text.size());
  if (length >= size) return size;
  if (length <= 0) return length;
  // Walks from the start because a second byte can look like a first one. For 41 B0 A1 42, length
  // 2 gives 1, while length 3 steps over the whole pair and gives 3.
  for (int pos = 0; pos < length; ++pos) {
    if (!platform::IsHighByte(text[static_cast<size_t>(pos)])) continue;
    if (pos == length - 1) return length - 1;  // its second byte would lie beyond the cut
    ++pos;
  }
  return length;
}
