// The forms in which the response writer puts a name or a value, already in the document's code
// page, into an XML 1.0 document, so that every conforming parser reads the response, strict ones
// included. A document's code page is the one its declaration names: 936 (GBK), 950 (BIG5) or
// 65001 (UTF-8).
//
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/text/byte_scan.h"
#include "framework/types/qv_string.h"
#include "qvplatform/text_convert.h"

// Appends value to out as the content of an element:
//   - a C0 control byte other than TAB, LF and CR becomes "?": XML 1.0 cannot carry those
//     characters in any form (not even as character references), and "?" is the default
//     character that every code-page conversion of the system puts for a character its target
//     cannot hold, so the rest of the value, its length and the place of the loss stay;
//   - in a GBK or BIG5 document a byte that starts no whole character (a lead byte 0x81-0xFE not
//     followed by a trail byte of the code page, 0xFF, and 0x80 in BIG5) becomes "?" and the next
//     byte is read afresh, as the system's conversions do; characters are recognised by their
//     byte ranges, so one that the code page leaves to its users passes on. Text in a UTF-8
//     document comes from the UTF-8 conversion, which writes only whole characters;
//   - the value goes into a CDATA section when it holds one of < > & " ' or a line feed, and also
//     when it holds nothing but blanks, TABs and CRs, which readers drop as indentation; every
//     "]]>" of its bytes (also one starting with the trail byte of a double-byte character) is
//     split over two sections. An empty value stays empty.
// Nothing is ever written as an entity or character reference.
void AppendXmlValue(std::string& out, std::string_view value, uint32_t codePage);

// Whether AppendXmlValue appends value exactly as it stands (no CDATA section, nothing replaced).
inline bool IsPlainXmlValue(std::string_view value, uint32_t codePage);

// The value as AppendXmlValue writes it.
QVString XmlValueText(const QVString& value, uint32_t codePage = platform::kCodePageGbk);

// Whether text is an XML 1.0 name in a document of codePage: not empty, a first character that
// is an ASCII letter, "_", ":" or a non-ASCII name-start character of XML 1.0, and further
// characters that may also be digits, "-", ".", U+00B7 or the other name characters. A name that
// is not made of whole characters of the code page, or that holds U+FFFD (what the conversions put
// for a broken character), is none. Every ASCII byte must also be a name byte in its own right,
// the trail byte of a double-byte character too ("\xC6\x7B" holds "{" to a reader that takes a
// GBK or BIG5 document byte by byte, as pugixml does), so that every reader finds the name where
// the writer put it.
bool IsXmlName(std::string_view text, uint32_t codePage = platform::kCodePageGbk);

namespace xml_text_detail {

#if defined(__SSE2__)
// Of a value's bytes, sixteen at a time: whether any is markup (< > & " ') or below 0x20, and
// whether any is 0x80 or above. The value may not be empty.
struct ValueBytes {
  bool special;
  bool high;
};

inline ValueBytes SummarizeValue(std::string_view value) {
  const __m128i belowBlank = _mm_set1_epi8(0x1F);
  __m128i special = _mm_setzero_si128();
  __m128i high = _mm_setzero_si128();
  byte_scan::ForEachBlock(value.data(), value.size(), [&](__m128i v) {
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, belowBlank), v);
    // The markup bytes in three tests: " alone, & and ' (0x26, 0x27) as one with the low bit
    // set, < and > (0x3C, 0x3E) as one with the second bit set.
    const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
    const __m128i ampOrApos =
        _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x01)), _mm_set1_epi8('\''));
    const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8('>'));
    special = _mm_or_si128(
        special, _mm_or_si128(_mm_or_si128(control, quote), _mm_or_si128(ampOrApos, angle)));
    high = _mm_or_si128(high, v);
  });
  return {_mm_movemask_epi8(special) != 0, _mm_movemask_epi8(high) != 0};
}
#endif

// Whether the value holds markup (< > & " ') or a byte below 0x20, which IsPlainXmlValue never
// passes.
inline bool HasMarkupOrControl(std::string_view value) {
#if defined(__SSE2__)
  return !value.empty() && SummarizeValue(value).special;
#else
  for (const char c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>&\"'").find(c) != std::string_view::npos)
      return true;
  }
  return false;
#endif
}

// Whether a value that is not empty holds nothing but spaces. Read through its bytes: a member
// call that is not made inline would keep the caller's value in memory.
inline bool IsSpacesOnly(std::string_view value) {
  const char* p = value.data();
  const char* const end = p + value.size();
  if (*p != ' ') return false;
  while (++p != end) {
    if (*p != ' ') return false;
  }
  return true;
}

// IsPlainXmlValue byte by byte, with the code page's characters.
bool IsPlainXmlValueInCodePage(std::string_view value, uint32_t codePage);
// Whether the value is made of whole characters of the code page (always in UTF-8, whose text
// comes from the conversion).
bool IsWholeInCodePage(std::string_view value, uint32_t codePage);

}  // namespace xml_text_detail

// Inline, as the writer asks it of every value: a value of ASCII bytes without markup is decided
// here.
inline bool IsPlainXmlValue(std::string_view value, uint32_t codePage) {
#if defined(__SSE2__)
  if (value.empty()) return true;
  const xml_text_detail::ValueBytes bytes = xml_text_detail::SummarizeValue(value);
  if (!bytes.special) {
    // A value with a high byte is no value of spaces alone.
    return bytes.high ? xml_text_detail::IsWholeInCodePage(value, codePage)
                      : !xml_text_detail::IsSpacesOnly(value);
  }
#endif
  return xml_text_detail::IsPlainXmlValueInCodePage(value, codePage);
}
