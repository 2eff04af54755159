// The two halves of every conversion of the text unit: decoding a code page's bytes into code
// points (invalid sequences become U+FFFD) and encoding code points into a code page (characters
// it cannot hold become the default character). Internal to the platform library; the public
// converters, the simplified/traditional mapping and the literal cache are built on them.
#pragma once

#include <string>
#include <string_view>

#include "code_page_table.h"
#include "qvplatform/text_convert.h"

namespace platform::detail {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Resolves 0 to the ANSI code page and finds its entry; null (with the report's
// unsupported_code_page set) when the code page is not served.
const CodePageInfo* ResolveInfo(uint32_t code_page, ConversionReport& report);

// Decodes text from one code page, passes each code point through map (when given), then the
// whole text through words (when given), and encodes the result in the other; the report, when
// given, receives what happened. The one pipeline of ConvertText and of the
// simplified/traditional mapping.
std::string Transcode(std::string_view text, uint32_t from_code_page, uint32_t to_code_page,
                      const ConvertOptions& options, ConversionReport* report,
                      char32_t (*map)(char32_t) = nullptr,
                      void (*words)(std::u32string&) = nullptr);

std::u32string DecodeText(std::string_view text, const CodePageInfo& info,
                          ConversionReport& report);
std::string EncodeText(std::u32string_view code_points, const CodePageInfo& info,
                       std::string_view default_char, ConversionReport& report);

// This unit's own Unicode codecs (utf_codec.cpp).
std::u32string DecodeUtf8(std::string_view text, ConversionReport& report);
std::u32string DecodeUtf16(std::u16string_view units, ConversionReport& report);
std::u32string DecodeUtf16LeBytes(std::string_view bytes, ConversionReport& report);
std::string EncodeUtf8(std::u32string_view code_points);
std::u16string EncodeUtf16(std::u32string_view code_points);
std::string EncodeUtf16LeBytes(std::u32string_view code_points);

// The direct tables built from iconv's answers (table_codec.cpp), for the 8-bit code pages: false,
// out untouched, for a code page that keeps the iconv path.
bool DecodeWithTable(std::string_view text, const CodePageInfo& info, ConversionReport& report,
                     std::u32string& out);
// The direct tables of an 8-bit code page, built on first use and never changed after; null for a
// code page that keeps the iconv path.
struct CodePageTables;
const CodePageTables* DirectTables(const CodePageInfo& info);
// The most bytes TableToUtf8 and Utf8ToTable write for a text of size bytes: a byte gives at most
// three UTF-8 bytes (the tables hold the Basic Multilingual Plane only, and U+FFFD takes three);
// a UTF-8 byte gives at most one code point, which takes at most two bytes or two default
// characters.
inline size_t Utf8FromTableBound(size_t size) { return 3 * size; }
inline size_t TableFromUtf8Bound(size_t size, std::string_view default_char) {
  return (default_char.size() > 1 ? 2 * default_char.size() : 2) * size;
}
// Whether TableToUtf8 writes the text's ASCII characters as they are and no other ASCII byte.
bool KeepsAsciiToUtf8(const CodePageTables& tables);
// The bound of Utf8ToTable with the code page's tables at hand: the size and one byte where no
// character takes more bytes than its UTF-8 form, else the bound above.
size_t TableFromUtf8Bound(size_t size, const CodePageTables& tables, std::string_view default_char);
// TranscodeTableToUtf8 and TranscodeUtf8ToTable with the tables at hand, written at next, which
// has room for the bound above; they return the end of what they wrote (bytes of the room past
// it may have been written over).
char* TableToUtf8(std::string_view text, const CodePageInfo& info, const CodePageTables& tables,
                  ConversionReport& report, char* next);
char* Utf8ToTable(std::string_view text, const CodePageTables& tables,
                  std::string_view default_char, ConversionReport& report, char* next);
// DecodeWithTable and EncodeUtf8 in one pass.
bool TranscodeTableToUtf8(std::string_view text, const CodePageInfo& info, ConversionReport& report,
                          std::string& out);
// DecodeUtf8 and EncodeWithTable in one pass.
bool TranscodeUtf8ToTable(std::string_view text, const CodePageInfo& info,
                          std::string_view default_char, ConversionReport& report,
                          std::string& out);
bool EncodeWithTable(std::u32string_view code_points, const CodePageInfo& info,
                     std::string_view default_char, ConversionReport& report, std::string& out);

// The iconv tables (iconv_codec.cpp), for the 8-bit code pages.
std::u32string DecodeWithIconv(std::string_view text, const CodePageInfo& info,
                               ConversionReport& report);
std::string EncodeWithIconv(std::u32string_view code_points, const CodePageInfo& info,
                            std::string_view default_char, ConversionReport& report);

}  // namespace platform::detail
