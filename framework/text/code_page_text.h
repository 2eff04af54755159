// Code-page helpers over the platform's text settings (qvplatform/code_page.h) and conversions
// (qvplatform/text_convert.h, qvplatform/chinese_variants.h): which code page and language the
// system runs with, the changes between simplified text in code page 936 and traditional text in
// code page 950, GBK and UTF-8, and the form encoding of a text for a URL query or HTML form.
//
// Every routine returns a new string and keeps no state; all are thread-safe.
#pragma once

#include <string>

// Whether the active ANSI code page is 936 (simplified Chinese, GBK).
bool IsSystemGB();
// Whether the active ANSI code page is 950 (traditional Chinese, BIG5).
bool IsSystemBig5();
// Whether the system's default language id is a traditional-Chinese one: 1028 (Taiwan), 3076
// (Hong Kong) or 4100.
bool IsSystemBig5Lang();

// Code page 936 text with simplified characters changed to traditional ones, in code page 950.
// A character that code page 950 cannot hold becomes "??".
std::string GBToBig5(const std::string& text);
// Code page 950 text in code page 936 with traditional characters changed to simplified ones.
// A character that code page 936 cannot hold becomes "??".
std::string Big5ToGB(const std::string& text);

// Code page 936 text in UTF-8, and back. Both read the text up to its first zero byte only. An
// invalid sequence of the source becomes U+FFFD (UTF-8 target) or "?" (code page 936 target),
// and so does a character code page 936 lacks.
std::string GBKToUtf8(const std::string& text);
std::string Utf8ToGBK(const std::string& text);

// Form encoding, byte by byte: ASCII letters and digits are copied; blank, TAB, LF, VT, FF and CR
// become "+"; every other byte (double-byte characters and zero bytes included) becomes "%" and
// two upper-case hexadecimal digits.
std::string UrlEncode(const std::string& text);

// The upper-case hexadecimal digit of the low four bits of value ("0"-"9", "A"-"F").
char ToHexDigit(int value);
