/*
 * Gives the string type its text operations, mostly by handing the bytes to the helpers of
 * qv::text and platform and wrapping the result in a new QVString. The member forms of case
 * mapping and trimming forward to the static forms at the end, so both follow one rule. Splitting
 * ends in QVStringVector, which calls back into SplitLines for line separators. Line splitting,
 * padding, the length check and the printable check are worked out here byte by byte.
 */
#include "framework/types/qv_string.h"

#include <cstdint>

#include "qvplatform/ascii.h"
#include "framework/types/text_ops.h"

namespace {
constexpr char kBlank = ' ';
}

QVString QVString::LowerCase() const { return ToLower(*this); }
QVString QVString::UpperCase() const { return ToUpper(*this); }
QVString QVString::Trim() const { return Trim(static_cast<const std::string&>(*this)); }
QVString QVString::TrimLeft() const { return TrimLeft(static_cast<const std::string&>(*this)); }
QVString QVString::TrimRight() const { return TrimRight(static_cast<const std::string&>(*this)); }

QVString QVString::TrimLeft(char ch) const {
  return QVString(std::string(qv::text::TrimByteLeft(*this, ch)));
}

QVString QVString::Replace(const QVString& from, const QVString& to) const {
  return QVString(qv::text::ReplaceAll(*this, from, to));
}

QVStringVector QVString::Split(const QVString& separator, bool keepEmpty) const {
  return QVStringVector(*this, separator, keepEmpty);
}

// Walks the text once, with lineStart marking the first byte not yet handed out. With keepEmpty,
// "a\r\n" gives "a" and an empty line, and an empty text gives one empty line.
void QVString::SplitLines(QVStringVector& lines, bool keepEmpty) const {
  size_t lineStart = 0;
  auto addLine = [&](size_t end) {
    if (end > lineStart || keepEmpty) lines.emplace_back(substr(lineStart, end - lineStart));
  };
  for (size_t i = 0; i < size(); ++i) {
    if ((*this)[i] != '\n') continue;
    size_t end = i;
    // The test against lineStart comes first: at an LF that opens the text, end - 1 would wrap
    // around.
    if (end > lineStart && (*this)[end - 1] == '\r') --end;
    addLine(end);
    lineStart = i + 1;
  }
  // No CR is dropped here, because no LF follows: "a\nb\r" ends with the line "b\r".
  addLine(size());
}

int QVString::Find(const QVString& text) const {
  const size_t pos = qv::text::FindOutsideDbcs(*this, text);
  return pos == qv::text::kNotFound ? -1 : static_cast<int>(pos);
}

// A negative pos turns into a huge offset in the cast and so throws std::out_of_range.
QVString QVString::SubString(int pos, int count) const {
  return QVString(substr(static_cast<size_t>(pos), static_cast<size_t>(count)));
}

QVString QVString::Pad(int width, const QVString& padText, bool right) const {
  // Negative widths must leave here, since the cast to size_t would make them enormous.
  if (padText.empty() || width <= 0 || size() >= static_cast<size_t>(width)) return *this;
  const size_t missing = static_cast<size_t>(width) - size();
  // Rounds up to whole copies: 3 missing bytes with a 2-byte padText give (3 + 1) / 2 = 2 copies,
  // 4 bytes.
  const size_t copies = (missing + padText.size() - 1) / padText.size();
  std::string pad;
  pad.reserve(copies * padText.size());
  for (size_t i = 0; i < copies; ++i) pad += padText;
  return right ? QVString(*this + pad) : QVString(pad + *this);
}

// The casts make a max of -1 the largest 32-bit number, in effect no upper limit, while a negative
// min rejects texts of ordinary length.
bool QVString::CheckLength(int min, int max) const {
  const uint64_t length = size();
  return static_cast<uint32_t>(min) <= length && length <= static_cast<uint32_t>(max);
}

bool QVString::IsPrintable() const {
  for (size_t i = 0; i < size(); ++i) {
    const unsigned char c = static_cast<unsigned char>((*this)[i]);
    if (c >= 0x80) {
      // A lead byte that ends the text moves i past the end, which stops the loop, and the text
      // still passes.
      ++i;  // the second byte of the double-byte character
      continue;
    }
    if (c >= 0x20 && c <= 0x7E) continue;
    if (c == '\t' || c == '\n' || c == '\r') continue;
    return false;
  }
  return true;
}

int QVString::ToInt() const { return qv::text::TextToInt32(*this); }
int32_t QVString::ToLong() const { return qv::text::TextToInt32(*this); }
double QVString::ToDouble() const { return qv::text::TextToDouble(*this); }

QVString QVString::FromInt(int value) { return QVString(qv::text::Int32ToText(value)); }

QVString QVString::FromDouble(double value, int decimals) {
  return QVString(qv::text::FixedFromFcvt(value, decimals));
}

std::string QVString::ToLower(const std::string& text) { return platform::AsciiLower(text); }
std::string QVString::ToUpper(const std::string& text) { return platform::AsciiUpper(text); }

std::string QVString::Trim(const std::string& text) {
  return std::string(qv::text::TrimByteRight(qv::text::TrimByteLeft(text, kBlank), kBlank));
}

std::string QVString::TrimLeft(const std::string& text) {
  return std::string(qv::text::TrimByteLeft(text, kBlank));
}

std::string QVString::TrimRight(const std::string& text) {
  return std::string(qv::text::TrimByteRight(text, kBlank));
}

std::string QVString::Replace(const std::string& text, const std::string& from,
                              const std::string& to) {
  return qv::text::ReplaceAll(text, from, to);
}
