// Conversions between the code pages the system meets: 936 (simplified Chinese, GBK), 950
// (traditional Chinese, BIG5), 1252 (Western), UTF-8 (65001) and UTF-16LE (1200), and 0 for the
// active ANSI code page (code_page.h). They stand in for MultiByteToWideChar and
// WideCharToMultiByte and keep Windows' replacement behaviour:
//
// - A character that the target code page cannot hold becomes the default character "?"
//   (WideCharToMultiByte's lpDefaultChar; replaceable through ConvertOptions). No "best fit"
//   look-alike is substituted (as with WC_NO_BEST_FIT_CHARS): a look-alike can change what a
//   text means, "?" cannot. As on Windows, which converts UTF-16 units, a character outside the
//   Basic Multilingual Plane (a surrogate pair) gives the default character twice.
// - An invalid byte sequence of the source becomes U+FFFD when converting to a Unicode form, and
//   so the default character "?" when converting to an 8-bit code page:
//   * double-byte code pages (936, 950): the trail range is 0x40-0x7E and 0x80-0xFE (936) or
//     0xA1-0xFE (950), so a lead byte (0x81-0xFE) before an ASCII letter forms one character,
//     as on Windows. A lead byte followed by a trail-range byte where the pair names no character
//     is one invalid character (both bytes consumed, one U+FFFD). A lead byte followed by a byte
//     outside the trail range (a digit, a blank, a line end, 0xFF) is one invalid character by
//     itself and the next byte is read afresh, so the text after a broken character survives.
//     A lead byte at the very end of the text is one U+FFFD, and so is a byte that is neither a
//     character nor a lead byte (0xFF). Windows gives its code page's Unicode default character
//     in these places; U+FFFD marks the loss unambiguously and becomes "?" in an 8-bit code
//     page, as Windows' result does. User-defined (EUDC) areas that glibc's tables leave
//     unmapped are invalid sequences.
//   * UTF-8: each maximal invalid subsequence (Unicode's recommended practice, as Windows does
//     since Vista) is one U+FFFD; overlong forms, encoded surrogates and values above U+10FFFF
//     are invalid.
//   * UTF-16LE: a lone surrogate is one U+FFFD; an odd last byte is one U+FFFD.
// - Zero bytes are ordinary characters: lengths are explicit, nothing stops at a NUL.
//
// The tables of 936, 950 and 1252 come from glibc's iconv (see code_page_table.cpp for the names
// chosen); UTF-8 and UTF-16 are coded here because iconv stops at an invalid sequence without
// saying how long it is. The process locale is never consulted. All functions are thread-safe:
// each thread keeps its own iconv descriptors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qvplatform/api.h"

namespace platform {

inline constexpr uint32_t kCodePageAcp = 0;  // CP_ACP: the active ANSI code page
inline constexpr uint32_t kCodePageGbk = 936;
inline constexpr uint32_t kCodePageBig5 = 950;
inline constexpr uint32_t kCodePageWestern = 1252;
inline constexpr uint32_t kCodePageUtf16Le = 1200;
inline constexpr uint32_t kCodePageUtf8 = 65001;

struct ConvertOptions {
  // Written in place of each character the target 8-bit code page cannot hold. It may be any
  // bytes, "\0" included (std::string_view("\0", 1)); unused for Unicode targets.
  std::string_view default_char = "?";
};

// What a conversion met; a caller that needs to know passes one (WideCharToMultiByte's
// lpUsedDefaultChar and more).
struct ConversionReport {
  bool used_default_char = false;      // a character became the default character
  bool invalid_input = false;          // the source held an invalid sequence (now U+FFFD)
  bool unsupported_code_page = false;  // a code page not served here; the result is empty
};

// Whether a code page is served (0 resolves to the ANSI code page first).
QVP_API bool IsSupportedCodePage(uint32_t code_page);

// 0 becomes the active ANSI code page; any other number is returned as it is.
QVP_API uint32_t ResolveCodePage(uint32_t code_page);

// MultiByteToWideChar: text in code_page to UTF-16.
QVP_API std::u16string ToUtf16(std::string_view text, uint32_t code_page,
                               ConversionReport* report = nullptr);

// WideCharToMultiByte: UTF-16 to code_page.
QVP_API std::string FromUtf16(std::u16string_view text, uint32_t code_page,
                              const ConvertOptions& options = {},
                              ConversionReport* report = nullptr);

// Text in from_code_page to to_code_page through Unicode (1200 means UTF-16LE bytes on either
// side). Converting a code page to itself checks the text: invalid sequences are replaced.
QVP_API std::string ConvertText(std::string_view text, uint32_t from_code_page,
                                uint32_t to_code_page, const ConvertOptions& options = {},
                                ConversionReport* report = nullptr);

namespace detail {
struct CodePageInfo;
struct CodePageTables;
}  // namespace detail

// The conversion between UTF-8 and an 8-bit code page that ConvertText makes in one pass through
// its direct tables, resolved once (code page 0 included) for converting many short texts, such as
// the names and values of a packet, without a look-up and a buffer per text. Convert gives the
// bytes ConvertText with the default options gives. Not ready for any other pair of code pages
// (nor for one whose tables could not be built): the caller then uses ConvertText. Any thread may
// use a ready object; it only reads tables that never change.
class QVP_API DirectTranscoder {
 public:
  DirectTranscoder() = default;  // not ready
  DirectTranscoder(uint32_t from_code_page, uint32_t to_code_page);

  bool Ready() const { return tables_ != nullptr; }
  // The most bytes Convert writes for a text of size bytes. MaxSize(a) + MaxSize(b) is at most
  // MaxSize(a + b) + 1: the room for many texts is the room for their bytes together and one
  // byte more for each text.
  size_t MaxSize(size_t size) const;
  // Whether the ASCII bytes Convert writes are the text's own ASCII characters, as they stand
  // (every other character taking bytes of 0x80 and above): a text without a given ASCII byte
  // converts to one without it.
  bool KeepsAscii() const { return keeps_ascii_; }
  // Writes the conversion of text at out, which has room for MaxSize(text.size()) bytes, and
  // returns the end of what it wrote; bytes of the room past that end may have been written
  // over. Only on a ready object.
  char* Convert(std::string_view text, char* out) const;

 private:
  const detail::CodePageInfo* table_info_ = nullptr;  // the 8-bit side
  const detail::CodePageTables* tables_ = nullptr;
  bool to_utf8_ = false;
  bool keeps_ascii_ = false;
};

}  // namespace platform
