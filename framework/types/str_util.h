// StrUtil: the string operations of QVString as static functions over plain standard strings,
// for code that does not hold QVStrings. No data; every function keeps no state.
//
// Two builds exist, as in the system's design: StrUtil is the framework modules' build, and
// StrUtilGdm the store library's, which adds CalTrimChar, CutEndChar and GetReturnPos and whose
// TrimEx removes no full-width blanks.
#pragma once

#include <cstdint>
#include <string>

class StrUtil {
 public:
  // Bytes A-Z / a-z mapped to the other case; every other byte unchanged.
  static std::string LowerCase(const std::string& text);
  static std::string UpperCase(const std::string& text);
  // Blanks (0x20) removed at the start, at the end, at both ends.
  static std::string TrimLeft(const std::string& text);
  static std::string TrimRight(const std::string& text);
  static std::string Trim(const std::string& text);
  // NUL, TAB, LF, CR and blank removed at both ends; then, when what remains is at least two
  // bytes and not full-width blanks only, trailing full-width blanks (A1 A1, taken from the end
  // two bytes at a time) removed. Full-width blanks at the start stay, and so does white space in
  // front of removed full-width blanks ("ab" blank A1 A1 -> "ab" blank).
  static std::string TrimEx(const std::string& text);
  // Every leading occurrence of ch removed.
  static std::string CutStartChar(const std::string& text, char ch);
  // As QVString::Find: the first occurrence that does not start inside a double-byte character;
  // 0xFFFFFFFF when there is none.
  static unsigned int Find(const std::string& text, const std::string& sub);
  // As QVString::Replace; an empty from returns the text unchanged.
  static std::string Replace(const std::string& text, const std::string& from,
                             const std::string& to);
  // text brought to exactly width bytes with ch, appended (right) or put in front; a longer text
  // keeps its first width bytes. A negative width returns the text unchanged.
  static std::string FillChar(const std::string& text, int width, char ch, bool right);
  // As QVString::ToInt.
  static int ToInt(const std::string& text);
  // Decimal text of a 32-bit value (the design's long), minus sign in front when negative.
  static std::string ToString(int32_t value);
  // printf "%f" in the "C" locale: fixed-point with six digits after the point.
  static std::string DoubleToString(double value);
};

class StrUtilGdm : public StrUtil {
 public:
  // White space (NUL, TAB, LF, CR, blank) removed at both ends; full-width blanks stay.
  static std::string TrimEx(const std::string& text);
  // Every trailing occurrence of ch removed.
  static std::string CutEndChar(const std::string& text, char ch);
  // The number of leading (fromStart) or trailing occurrences of ch; the length of text when
  // every byte is ch; 0 for an empty text.
  static int CalTrimChar(const std::string& text, bool fromStart, const char& ch);
  // The length to which text can be cut, at most length, without splitting a double-byte
  // character: the text's length when length reaches it, length itself when it is 0 or below.
  static int GetReturnPos(const std::string& text, int length);
};
