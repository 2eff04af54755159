#include "framework/packets/xml_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "framework/text/byte_scan.h"
#include "qvplatform/ascii.h"

namespace {

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
// "]]>" inside a value: its "]]" stays in this section, its ">" opens the next.
constexpr std::string_view kCdataSplit = "]]]]><![CDATA[>";
constexpr char kDefaultChar = '?';

// What one byte of a value asks for; a value's bytes are scanned once and their classes joined.
enum ByteClass : uint8_t {
  kMarkup = 1,   // < > & " ' LF: the value goes into a CDATA section
  kControl = 2,  // a C0 control byte XML 1.0 cannot carry
  kBlank = 4,    // blank, TAB, CR: nothing but these would be dropped as indentation
  kHigh = 8,     // 0x80 and above: part of a multi-byte character
  kOther = 16,   // any other ASCII byte
};

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 0x20; ++b) classes[b] = kControl;
  for (int b = 0x20; b < 0x80; ++b) classes[b] = kOther;
  for (int b = 0x80; b < 0x100; ++b) classes[b] = kHigh;
  for (const unsigned char b : {'\t', '\r', ' '}) classes[b] = kBlank;
  for (const unsigned char b : {'<', '>', '&', '"', '\'', '\n'}) classes[b] = kMarkup;
  return classes;
}

constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

uint8_t ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

// The byte ranges of a double-byte code page, as the system's conversions read them: lead bytes
// 0x81-0xFE; trail bytes 0x40-0x7E and 0x80-0xFE (GBK) or 0xA1-0xFE (BIG5); 0x80 alone is the
// euro sign in GBK and no character in BIG5.
struct DoubleByteRanges {
  bool singleByte80;
  // The lowest high byte that is both a lead and a trail byte: eight bytes from pairMin to 0xFE
  // at the start of a character are four whole characters.
  unsigned char pairMin;
  // Per byte, whether it may follow a lead byte: one look-up in place of the range tests.
  std::array<bool, 256> trail;
};

constexpr DoubleByteRanges MakeRanges(unsigned char highTrailMin, bool singleByte80) {
  DoubleByteRanges ranges{
      singleByte80, static_cast<unsigned char>(highTrailMin < 0x81 ? 0x81 : highTrailMin), {}};
  for (int b = 0; b < 256; ++b) {
    ranges.trail[b] = (b >= 0x40 && b <= 0x7E) || (b >= highTrailMin && b <= 0xFE);
  }
  return ranges;
}

constexpr DoubleByteRanges kGbkRanges = MakeRanges(0x80, true);
constexpr DoubleByteRanges kBig5Ranges = MakeRanges(0xA1, false);

const DoubleByteRanges* DoubleByteRangesOf(uint32_t codePage) {
  if (codePage == platform::kCodePageGbk) return &kGbkRanges;
  if (codePage == platform::kCodePageBig5) return &kBig5Ranges;
  return nullptr;
}

// How many bytes the character at text[i] spans: 1 or 2, or 0 when the byte starts no whole
// character. ASCII bytes are characters of their own.
size_t CharacterLength(std::string_view text, size_t i, const DoubleByteRanges& ranges) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  if (lead == 0x80) return ranges.singleByte80 ? 1 : 0;
  if (lead == 0xFF || i + 1 >= text.size()) return 0;
  return ranges.trail[static_cast<unsigned char>(text[i + 1])] ? 2 : 0;
}

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each byte of word that lies from min (0x81 or above) to 0xFE: a byte that is
// both a lead and a trail byte.
uint64_t PairBytes(uint64_t word, unsigned char min) {
  // Each low seven bits plus (0x80 - (min - 0x80)) reach 0x80 exactly when the byte reaches min;
  // no sum passes 0xFF, so no carry crosses into the next byte.
  const uint64_t reach = ((word & ~kHighBits) + (0x100 - min) * kOnes) & kHighBits;
  // The bytes 0xFF, zero in the complement; a borrow may flag a byte after a true one, never the
  // first, and only the first byte that is no pair byte counts below.
  const uint64_t complement = ~word;
  const uint64_t ff = (complement - kOnes) & word & kHighBits;
  return word & reach & ~ff;
}

// The eight bytes from text[i] on, as a little-endian word; near the end of a text of at least
// eight bytes, the last eight shifted down so that the bytes past the end read as zero (ASCII,
// and no pair byte). size is the text's size.
uint64_t WordAt(const char* text, size_t i, size_t size) {
  uint64_t word;
  if (size - i >= 8) {
    std::memcpy(&word, text + i, sizeof word);
    return word;
  }
  std::memcpy(&word, text + size - 8, sizeof word);
  return word >> (8 * (8 - (size - i)));
}

#if defined(__SSE2__)
// Per byte of a text of 8 to 32 bytes, one bit each in text order: which bytes are high (0x80 and
// above), and which are pair bytes (from ranges.pairMin to 0xFE, both a lead and a trail byte).
// Read in two overlapping pieces, inside the text.
struct TextBits {
  uint64_t high;
  uint64_t pair;
};

TextBits BitsOfVector(__m128i v, const DoubleByteRanges& ranges) {
  const __m128i pairMin = _mm_set1_epi8(static_cast<char>(ranges.pairMin));
  const __m128i atLeastMin = _mm_cmpeq_epi8(_mm_max_epu8(v, pairMin), v);
  const __m128i ff = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xFF)));
  return {static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))),
          static_cast<uint64_t>(
              static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(ff, atLeastMin))))};
}

TextBits BitsOfText(const char* text, size_t size, const DoubleByteRanges& ranges) {
  if (size >= 16) {
    const TextBits head =
        BitsOfVector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), ranges);
    const TextBits tail =
        BitsOfVector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + size - 16)), ranges);
    const size_t shift = size - 16;
    return {head.high | tail.high << shift, head.pair | tail.pair << shift};
  }
  // Eight to fifteen bytes: the first eight in the low half, the last eight in the high half.
  int64_t head;
  int64_t tail;
  std::memcpy(&head, text, sizeof head);
  std::memcpy(&tail, text + size - 8, sizeof tail);
  const TextBits both = BitsOfVector(_mm_set_epi64x(tail, head), ranges);
  const size_t shift = size - 8;
  const auto join = [shift](uint64_t bits) { return (bits & 0xFF) | (bits >> 8) << shift; };
  return {join(both.high), join(both.pair)};
}

// IsWholeCharacters without a loop for a text of 8 to 32 bytes whose high bytes are all pair
// bytes (most Chinese text): each run of them pairs up from its start, and a run of odd length
// ends with a lead byte, whole only where an ASCII trail byte (0x40-0x7E) follows it. The runs of
// odd length are found as in a carry-less count: adding each run's first bit to the run carries
// to the bit after it, which lies at a parity other than the first bit's exactly when the run is
// odd. Unknown (no answer) for any other text.
enum class Whole { kYes, kNo, kUnknown };

inline Whole WholeShortText(std::string_view text, const DoubleByteRanges& ranges) {
  const size_t size = text.size();
  if (size < 8 || size > 32) return Whole::kUnknown;
  const TextBits bits = BitsOfText(text.data(), size, ranges);
  const uint64_t high = bits.high & ((uint64_t{1} << size) - 1);
  if ((high & ~bits.pair) != 0) return Whole::kUnknown;
  constexpr uint64_t kOddBits = 0xAAAAAAAAAAAAAAAAULL;
  const uint64_t starts = high & ~(high << 1);
  const uint64_t afterEvenStarts = ((starts & ~kOddBits) + high) & ~high;
  const uint64_t afterOddStarts = ((starts & kOddBits) + high) & ~high;
  // The bytes after a run of odd length, mostly none.
  for (uint64_t after = (afterEvenStarts & kOddBits) | (afterOddStarts & ~kOddBits); after != 0;
       after &= after - 1) {
    const size_t i = static_cast<size_t>(__builtin_ctzll(after));
    if (i >= size || text[i] < 0x40 || text[i] > 0x7E) return Whole::kNo;
  }
  return Whole::kYes;
}
#endif

// Whether text is made of whole characters: each byte of 0x80 and above starts a character of
// the code page or completes one. Words of eight bytes let runs of ASCII bytes and runs of
// lead-and-trail bytes (which pair up two by two from a character's start) pass at once; the
// characters where runs meet are read one by one.
bool IsWholeCharacters(std::string_view text, const DoubleByteRanges& ranges) {
#if defined(__SSE2__)
  const Whole whole = WholeShortText(text, ranges);
  if (whole != Whole::kUnknown) return whole == Whole::kYes;
#endif
  const size_t size = text.size();
  const bool words = std::endian::native == std::endian::little && size >= 8;
  for (size_t i = 0; i < size;) {
    if (words) {
      const uint64_t word = WordAt(text.data(), i, size);
      const uint64_t high = word & kHighBits;
      if (high == 0) {
        i += std::min<size_t>(8, size - i);
        continue;
      }
      const size_t ascii = static_cast<size_t>(__builtin_ctzll(high)) / 8;
      if (ascii != 0) {
        i += ascii;
        continue;
      }
      const uint64_t notPair = ~PairBytes(word, ranges.pairMin) & kHighBits;
      const size_t run = notPair == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(notPair)) / 8;
      if (run >= 2) {
        i += run & ~size_t{1};  // whole pairs; an odd last byte is read as a character below
        continue;
      }
    } else if (!platform::IsHighByte(text[i])) {
      ++i;
      continue;
    }
    const size_t length = CharacterLength(text, i, ranges);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Appends value with control bytes and broken characters replaced; inside a CDATA section every
// "]]>" of the bytes is split, also one that begins with the trail byte of a double-byte
// character, so that a reader whose table lacks that character still finds the section's end
// where the writer put it.
void AppendCleaned(std::string& out, std::string_view value, const DoubleByteRanges* ranges,
                   bool cdata) {
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const uint8_t byteClass = ClassOf(c);
    if (byteClass == kControl) {
      out += kDefaultChar;
    } else if (byteClass == kHigh && ranges != nullptr) {
      const size_t length = CharacterLength(value, i, *ranges);
      if (length == 0) {
        out += kDefaultChar;
      } else {
        out += c;
        // A trail byte is ASCII or high; an ASCII one is written by the next round, where a
        // "]]>" it starts is split.
        if (length == 2 && ClassOf(value[i + 1]) == kHigh) out += value[++i];
      }
    } else if (cdata && c == ']' && value.substr(i, kCdataClose.size()) == kCdataClose) {
      out += kCdataSplit;
      i += kCdataClose.size() - 1;
    } else {
      out += c;
    }
  }
}

// XML 1.0 (fifth edition) name characters; U+FFFD, which the conversions put for a broken
// character, is left out, so that a name broken in conversion is no name.
constexpr bool IsNameStartCodePoint(char32_t c) {
  if (c < 0x80) {
    return platform::IsAsciiAlpha(static_cast<char>(c)) || c == '_' || c == ':';
  }
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFC) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

constexpr bool IsNameCodePoint(char32_t c) {
  if (c < 0x80) {
    const char ascii = static_cast<char>(c);
    return IsNameStartCodePoint(c) || platform::IsAsciiDigit(ascii) || c == '-' || c == '.';
  }
  return IsNameStartCodePoint(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
         (c >= 0x203F && c <= 0x2040);
}

// Per ASCII byte: 1 when it may start a name, 2 when it may stand further on.
// By byte: 1 where an ASCII byte may start a name, 2 where it may stand in one; both for the bytes
// of non-ASCII characters, which are judged in their code page afterwards.
constexpr std::array<uint8_t, 256> MakeNameBytes() {
  std::array<uint8_t, 256> bytes{};
  for (char32_t c = 0; c < 256; ++c) {
    bytes[c] = c >= 0x80 ? 3
                         : static_cast<uint8_t>((IsNameStartCodePoint(c) ? 1 : 0) |
                                                (IsNameCodePoint(c) ? 2 : 0));
  }
  return bytes;
}

// A name holding non-ASCII characters, read in its code page.
bool IsWideXmlName(std::string_view text, uint32_t codePage) {
  const DoubleByteRanges* ranges = DoubleByteRangesOf(codePage);
  if (ranges != nullptr && !IsWholeCharacters(text, *ranges)) return false;
  platform::ConversionReport report;
  const std::u16string units = platform::ToUtf16(text, codePage, &report);
  if (report.invalid_input || report.unsupported_code_page || units.empty()) return false;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (!(i == 0 ? IsNameStartCodePoint(c) : IsNameCodePoint(c))) return false;
  }
  return true;
}

}  // namespace

namespace {

// What a value needs: cleaning (control bytes or broken characters replaced), a CDATA section.
struct ValueForm {
  const DoubleByteRanges* ranges;
  bool clean;
  bool cdata;
};

#if defined(__SSE2__)
// FormOfValue sixteen bytes at a time, for a value without markup and without bytes below 0x20
// (nearly every value); false for any other, which is left to the byte-wise reading.
bool FormOfPlainBytes(std::string_view value, uint32_t codePage, ValueForm& form) {
  if (value.empty()) {
    form = {nullptr, false, false};
    return true;
  }
  const xml_text_detail::ValueBytes bytes = xml_text_detail::SummarizeValue(value);
  if (bytes.special) return false;
  // Without bytes below 0x20 the only blank is the space.
  const DoubleByteRanges* ranges = bytes.high ? DoubleByteRangesOf(codePage) : nullptr;
  form = {ranges, ranges != nullptr && !IsWholeCharacters(value, *ranges),
          !bytes.high && xml_text_detail::IsSpacesOnly(value)};
  return true;
}
#endif

ValueForm FormOfValue(std::string_view value, uint32_t codePage) {
#if defined(__SSE2__)
  ValueForm form;
  if (FormOfPlainBytes(value, codePage, form)) return form;
#endif
  // Four lanes, so that the look-ups of a value's bytes do not wait on one another.
  uint8_t lanes[4] = {0, 0, 0, 0};
  size_t i = 0;
  for (; i + 4 <= value.size(); i += 4) {
    lanes[0] |= ClassOf(value[i]);
    lanes[1] |= ClassOf(value[i + 1]);
    lanes[2] |= ClassOf(value[i + 2]);
    lanes[3] |= ClassOf(value[i + 3]);
  }
  for (; i < value.size(); ++i) lanes[0] |= ClassOf(value[i]);
  const uint8_t classes = lanes[0] | lanes[1] | lanes[2] | lanes[3];
  const DoubleByteRanges* ranges = (classes & kHigh) != 0 ? DoubleByteRangesOf(codePage) : nullptr;
  const bool clean =
      (classes & kControl) != 0 || (ranges != nullptr && !IsWholeCharacters(value, *ranges));
  // classes == kBlank: every byte is a blank, and there is at least one.
  const bool cdata = (classes & kMarkup) != 0 || classes == kBlank;
  return {ranges, clean, cdata};
}

}  // namespace

bool xml_text_detail::IsWholeInCodePage(std::string_view value, uint32_t codePage) {
  const DoubleByteRanges* ranges = DoubleByteRangesOf(codePage);
  if (ranges == nullptr) return true;
#if defined(__SSE2__)
  // The usual value asked here, in place of a call.
  const Whole whole = WholeShortText(value, *ranges);
  if (whole != Whole::kUnknown) return whole == Whole::kYes;
#endif
  return IsWholeCharacters(value, *ranges);
}

bool xml_text_detail::IsPlainXmlValueInCodePage(std::string_view value, uint32_t codePage) {
  const ValueForm form = FormOfValue(value, codePage);
  return !form.clean && !form.cdata;
}

void AppendXmlValue(std::string& out, std::string_view value, uint32_t codePage) {
  const auto [ranges, clean, cdata] = FormOfValue(value, codePage);
  if (!clean && !cdata) {
    out.append(value);
    return;
  }
  if (cdata) out.append(kCdataOpen);
  AppendCleaned(out, value, ranges, cdata);
  if (cdata) out.append(kCdataClose);
}

QVString XmlValueText(const QVString& value, uint32_t codePage) {
  std::string text;
  AppendXmlValue(text, value, codePage);
  return QVString(std::move(text));
}

bool IsXmlName(std::string_view text, uint32_t codePage) {
  static constexpr std::array<uint8_t, 256> kNameBytes = MakeNameBytes();
  if (text.empty()) return false;
  const auto byteAt = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  if ((kNameBytes[byteAt(0)] & 1) == 0) return false;
  unsigned char seen = byteAt(0);  // every byte or'ed: whether any is non-ASCII
  for (size_t i = 1; i < text.size(); ++i) {
    if ((kNameBytes[byteAt(i)] & 2) == 0) return false;
    seen |= byteAt(i);
  }
  return seen < 0x80 || IsWideXmlName(text, codePage);
}
