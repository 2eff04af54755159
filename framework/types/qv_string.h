// QVString: the string type of the whole system. It is the standard 8-bit string (text in the
// active ANSI code page, where a byte of 0x80 or above starts a double-byte character) with the
// operations that every module uses: case, trimming, splitting, replacing, padding, searching
// and the conversions between text and numbers.
//
// QVString derives publicly from std::string and adds no data and no virtual operation: it
// stands wherever a standard string is expected, and comparison and ordering are those of the
// standard string (byte-wise on unsigned bytes). Every operation leaves the string it is called
// on unchanged and returns a new value. Operations work byte by byte unless they say otherwise;
// case mapping is ASCII only and nothing here consults the process locale.
//
// Threads: no state is kept; a QVString, like a std::string, belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class QVStringVector;

class QVString : public std::string {
 public:
  QVString() = default;
  QVString(const std::string& text) : std::string(text) {}
  QVString(std::string&& text) noexcept : std::string(std::move(text)) {}
  // The bytes up to the terminating NUL; a null pointer gives the empty text.
  QVString(const char* text) : std::string(text != nullptr ? text : "") {}
  QVString(const char* text, size_t count) : std::string(text, count) {}
  QVString(size_t count, char ch) : std::string(count, ch) {}

  // Bytes A-Z and a-z mapped to the other case; every other byte unchanged, also the second
  // byte of a double-byte character.
  QVString LowerCase() const;
  QVString UpperCase() const;

  // Blanks (0x20 only) removed at both ends, at the start, at the end.
  QVString Trim() const;
  QVString TrimLeft() const;
  QVString TrimRight() const;
  // Every leading occurrence of ch removed.
  QVString TrimLeft(char ch) const;

  // Every occurrence of from replaced by to, left to right and without overlap; text brought in
  // by to is not searched again ("aaa" with "a" -> "aa" gives "aaaaaa"). An empty from returns
  // the text unchanged.
  QVString Replace(const QVString& from, const QVString& to) const;

  // The pieces between separators: QVStringVector(*this, separator, keepEmpty).
  QVStringVector Split(const QVString& separator, bool keepEmpty) const;

  // Appends the lines of this text to lines: every LF ends a line, a CR directly before the LF
  // is dropped, a CR elsewhere stays. Empty lines are appended only with keepEmpty; the bytes
  // after the last LF form the last line under the same rule.
  void SplitLines(QVStringVector& lines, bool keepEmpty) const;

  // Position of the first occurrence of text that does not start inside a double-byte
  // character, -1 when there is none; the empty text is found at 0. Lead bytes are counted as
  // the bytes of 0x80 or above before the occurrence, so a double-byte character whose second
  // byte is below 0x80 counts as one single byte (callers rely on this exact rule).
  int Find(const QVString& text) const;

  // substr(pos, count): std::out_of_range when pos lies beyond the end; a count beyond the end
  // (or negative) is cut to the end.
  QVString SubString(int pos, int count) const;

  // This, lengthened with padText (appended when right, else put in front) until it is at least
  // width bytes long; nothing is ever cut, and a multi-byte padText may overshoot
  // ("abc", 6, "xy", left -> "xyxyabc"). An empty padText returns the text unchanged.
  QVString Pad(int width, const QVString& padText, bool right) const;

  // min <= length <= max, the three compared as unsigned 32-bit numbers.
  bool CheckLength(int min, int max) const;

  // True when the text holds no control byte other than TAB, LF and CR (nor 0x7F); a byte of
  // 0x80 or above is skipped together with the byte after it.
  bool IsPrintable() const;

  // "0x"/"0X" at the very start: the rest read as hexadecimal ("%x"; a value with the top bit
  // set comes back negative); otherwise atol: white space, sign, decimal digits as far as they
  // go. Text that is no number gives 0; values beyond 32 bits saturate (decimal) or keep their
  // low 32 bits (hexadecimal).
  int ToInt() const;
  // The same as ToInt: the design's long is 32 bits wide.
  int32_t ToLong() const;
  // strtod in the "C" locale: leading white space skipped, the longest valid prefix, else 0.
  double ToDouble() const;

  // Decimal text, a minus sign in front when negative.
  static QVString FromInt(int value);
  // Fixed-point text with decimals places after the point, built from C's fcvt: 0.05 -> "0.05",
  // -0.5 -> "-0.50", 0.999 -> "1.00", and the point is always written (3.7, 0 -> "4.").
  // Infinities and NaN give "inf", "-inf" and "nan".
  static QVString FromDouble(double value, int decimals);

  // The same case mapping, trimming and replacing on plain standard strings.
  static std::string ToLower(const std::string& text);
  static std::string ToUpper(const std::string& text);
  static std::string Trim(const std::string& text);
  static std::string TrimLeft(const std::string& text);
  static std::string TrimRight(const std::string& text);
  static std::string Replace(const std::string& text, const std::string& from,
                             const std::string& to);
};

// Hashes as the standard string does, so that a QVString can key an unordered container.
template <>
struct std::hash<QVString> : std::hash<std::string> {};

// Both headers together: a QVString's Split needs the list type, and the list holds QVStrings.
#include "framework/types/qv_string_vector.h"
