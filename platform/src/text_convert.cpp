/*
 * Converts text between code pages by resolving both numbers to table entries, decoding to code
 * points and encoding those again. Between an 8-bit code page and UTF-8 a single pass over direct
 * tables replaces the two steps when the tables exist and no character map is given. Each
 * conversion gathers its findings in a local report, which is copied to the caller at the end, and
 * an unsupported code page yields an empty result. DirectTranscoder resolves the pair and its
 * tables once in the constructor, so that repeated conversions into a caller's buffer skip the
 * lookup.
 */
#include "qvplatform/text_convert.h"

#include "qvplatform/code_page.h"
#include "text_codec.h"

namespace platform {
namespace detail {

// The flag is set here but never cleared, so one report can go through two calls and still show
// that either code page failed.
const CodePageInfo* ResolveInfo(uint32_t code_page, ConversionReport& report) {
  const CodePageInfo* info = FindCodePage(ResolveCodePage(code_page));
  if (info == nullptr) report.unsupported_code_page = true;
  return info;
}

// The Unicode kinds return from the switch; the 8-bit kinds leave it to try the direct tables,
// then iconv. A false from DecodeWithTable leaves code_points untouched, so the fallback starts
// afresh from the same text.
std::u32string DecodeText(std::string_view text, const CodePageInfo& info,
                          ConversionReport& report) {
  switch (info.kind) {
    case CodecKind::kUtf8:
      return DecodeUtf8(text, report);
    case CodecKind::kUtf16Le:
      return DecodeUtf16LeBytes(text, report);
    case CodecKind::kSingleByte:
    case CodecKind::kDoubleByte:
      break;
  }
  std::u32string code_points;
  if (DecodeWithTable(text, info, report, code_points)) return code_points;
  return DecodeWithIconv(text, info, report);
}

// default_char and the report matter only for the 8-bit kinds; the two Unicode encoders take
// neither.
std::string EncodeText(std::u32string_view code_points, const CodePageInfo& info,
                       std::string_view default_char, ConversionReport& report) {
  switch (info.kind) {
    case CodecKind::kUtf8:
      return EncodeUtf8(code_points);
    case CodecKind::kUtf16Le:
      return EncodeUtf16LeBytes(code_points);
    case CodecKind::kSingleByte:
    case CodecKind::kDoubleByte:
      break;
  }
  std::string out;
  if (EncodeWithTable(code_points, info, default_char, report, out)) return out;
  return EncodeWithIconv(code_points, info, default_char, report);
}

// The two directions between an 8-bit code page and UTF-8, in one pass each; false for other
// pairs and for a code page that keeps iconv.
bool TranscodeDirect(std::string_view text, const CodePageInfo& from, const CodePageInfo& to,
                     const ConvertOptions& options, ConversionReport& report, std::string& out) {
  const auto isTable = [](const CodePageInfo& info) {
    return info.kind == CodecKind::kSingleByte || info.kind == CodecKind::kDoubleByte;
  };
  if (isTable(from) && to.kind == CodecKind::kUtf8) {
    return TranscodeTableToUtf8(text, from, report, out);
  }
  if (from.kind == CodecKind::kUtf8 && isTable(to)) {
    return TranscodeUtf8ToTable(text, to, options.default_char, report, out);
  }
  return false;
}

std::string Transcode(std::string_view text, uint32_t from_code_page, uint32_t to_code_page,
                      const ConvertOptions& options, ConversionReport* caller_report,
                      char32_t (*map)(char32_t), void (*words)(std::u32string&)) {
  ConversionReport report;
  std::string out;
  const CodePageInfo* from = ResolveInfo(from_code_page, report);
  const CodePageInfo* to = ResolveInfo(to_code_page, report);
  if (from != nullptr && to != nullptr &&
      !(map == nullptr && TranscodeDirect(text, *from, *to, options, report, out))) {
    // Also reached when TranscodeDirect returns false, for instance for UTF-8 to UTF-16 or a code
    // page kept on iconv.
    std::u32string code_points = DecodeText(text, *from, report);
    if (map != nullptr) {
      for (char32_t& c : code_points) c = map(c);
    }
    // Runs after the character map, so words sees code points already mapped, and it may change
    // the length of the text.
    if (words != nullptr) words(code_points);
    out = EncodeText(code_points, *to, options.default_char, report);
  }
  // Tests the flag, not the pointers, so output is dropped whichever step set it.
  if (report.unsupported_code_page) out.clear();
  // Overwrites the caller's report as a whole; counts from earlier conversions don't add up in it.
  if (caller_report != nullptr) *caller_report = report;
  return out;
}

}  // namespace detail

bool IsSupportedCodePage(uint32_t code_page) {
  return detail::FindCodePage(ResolveCodePage(code_page)) != nullptr;
}

uint32_t ResolveCodePage(uint32_t code_page) {
  return code_page == kCodePageAcp ? AnsiCodePage() : code_page;
}

std::u16string ToUtf16(std::string_view text, uint32_t code_page, ConversionReport* report) {
  ConversionReport local;
  std::u16string out;
  if (const detail::CodePageInfo* info = detail::ResolveInfo(code_page, local)) {
    out = detail::EncodeUtf16(detail::DecodeText(text, *info, local));
  }
  if (local.unsupported_code_page) out.clear();
  if (report != nullptr) *report = local;
  return out;
}

std::string FromUtf16(std::u16string_view text, uint32_t code_page, const ConvertOptions& options,
                      ConversionReport* report) {
  ConversionReport local;
  std::string out;
  if (const detail::CodePageInfo* info = detail::ResolveInfo(code_page, local)) {
    // Both halves write to the same report, so it covers bad UTF-16 input as well as characters
    // the code page can't hold.
    out = detail::EncodeText(detail::DecodeUtf16(text, local), *info, options.default_char, local);
  }
  if (local.unsupported_code_page) out.clear();
  if (report != nullptr) *report = local;
  return out;
}

// An unsupported code page or a pair without an 8-bit side and a UTF-8 side returns early, leaving
// the members at their initial values.
DirectTranscoder::DirectTranscoder(uint32_t from_code_page, uint32_t to_code_page) {
  ConversionReport report;
  const detail::CodePageInfo* from = detail::ResolveInfo(from_code_page, report);
  const detail::CodePageInfo* to = detail::ResolveInfo(to_code_page, report);
  if (from == nullptr || to == nullptr) return;
  const auto isTable = [](const detail::CodePageInfo& info) {
    return info.kind == detail::CodecKind::kSingleByte ||
           info.kind == detail::CodecKind::kDoubleByte;
  };
  // The pairs detail::TranscodeDirect serves.
  if (isTable(*from) && to->kind == detail::CodecKind::kUtf8) {
    table_info_ = from;
    to_utf8_ = true;
  } else if (from->kind == detail::CodecKind::kUtf8 && isTable(*to)) {
    table_info_ = to;
  } else {
    return;
  }
  // Null when the code page keeps the iconv path, hence the check before the tables are
  // dereferenced below.
  tables_ = detail::DirectTables(*table_info_);
  keeps_ascii_ = to_utf8_ && tables_ != nullptr && detail::KeepsAsciiToUtf8(*tables_);
}

// To UTF-8 the bound is three bytes per input byte, so 10 bytes need room for 30. The other
// direction reads the tables, which must therefore exist.
size_t DirectTranscoder::MaxSize(size_t size) const {
  return to_utf8_ ? detail::Utf8FromTableBound(size)
                  : detail::TableFromUtf8Bound(size, *tables_, ConvertOptions().default_char);
}

// Needs non-null tables and room at out for MaxSize(text.size()) bytes. Returns the end of the
// written text; bytes of the room beyond it may have been overwritten. The report is discarded, so
// replaced characters go unnoticed by the caller.
char* DirectTranscoder::Convert(std::string_view text, char* out) const {
  ConversionReport report;
  if (to_utf8_) return detail::TableToUtf8(text, *table_info_, *tables_, report, out);
  // Uses the same default character as MaxSize, since the bound depends on its length. The
  // temporary options live until the call has returned.
  return detail::Utf8ToTable(text, *tables_, ConvertOptions().default_char, report, out);
}

std::string ConvertText(std::string_view text, uint32_t from_code_page, uint32_t to_code_page,
                        const ConvertOptions& options, ConversionReport* report) {
  return detail::Transcode(text, from_code_page, to_code_page, options, report);
}

}  // namespace platform
