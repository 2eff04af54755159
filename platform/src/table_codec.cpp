// The 8-bit code pages through direct tables, built once per code page and process from glibc's
// iconv: what iconv makes of every single byte, of every lead byte with every second byte, and of
// every code point of the Basic Multilingual Plane. The code pages served here are stateless and
// hold at most two bytes per character, so the tables give what converting through iconv gives,
// byte for byte, without a call per text. A code page whose iconv answers do not fit that shape
// (or that maps a byte beyond the Basic Multilingual Plane) keeps the iconv path.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "text_codec.h"
#include "utf8_reader.h"

namespace platform::detail {

namespace {
constexpr char32_t kInvalid = 0xFFFFFFFF;  // no character
constexpr char32_t kLead = 0xFFFFFFFE;     // a lead byte: the character takes the next byte too
constexpr size_t kPlane = 0x10000;
}  // namespace

struct CodePageTables {
  // By byte: its code point, kLead or kInvalid.
  std::array<char32_t, 256> single{};
  // By lead * 256 + second byte: the code point of the pair, or kInvalid.
  std::vector<char32_t> pairs;
  // By code point below U+10000: (byte count << 16) | bytes, the first byte lowest (as they lie
  // in memory); 0 when the code page cannot hold it.
  std::vector<uint32_t> encode;
  // Whether every ASCII byte stands for itself both ways, so that runs of them are copied as
  // they are.
  bool asciiSame = false;
  // Whether the UTF-8 form of a text holds no ASCII byte but its ASCII characters: no other byte
  // or pair decodes to an ASCII character.
  bool asciiApart = false;
  // Whether U+FFFD, what an invalid UTF-8 sequence becomes, takes at most one byte (or none, the
  // default character standing for it): then no UTF-8 text converts to more bytes than it has.
  bool replacementNarrow = false;
  // single and pairs with each character in its UTF-8 form, (byte count << 24) | bytes, the first
  // byte lowest; 0 where single or pairs holds no character.
  std::array<uint32_t, 256> singleUtf8{};
  std::vector<uint32_t> pairsUtf8;
};

namespace {

// One iconv call on the whole input: the code points it gives, or none when it refuses.
struct IconvAnswer {
  bool ok = false;
  bool incomplete = false;
  size_t consumed = 0;
  size_t produced = 0;
  char out[16] = {};
};

IconvAnswer Ask(iconv_t descriptor, const char* input, size_t size) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  IconvAnswer answer;
  char* in = const_cast<char*>(input);
  size_t inLeft = size;
  char* out = answer.out;
  size_t outLeft = sizeof answer.out;
  const size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
  answer.ok = result != static_cast<size_t>(-1);
  answer.incomplete = !answer.ok && errno == EINVAL;
  answer.consumed = size - inLeft;
  answer.produced = sizeof answer.out - outLeft;
  return answer;
}

char32_t CodePointOf(const IconvAnswer& answer) {
  char32_t c;
  std::memcpy(&c, answer.out, sizeof c);
  return c;
}

// False when iconv's answers do not fit the table's shape.
bool BuildDecoding(const CodePageInfo& info, CodePageTables& tables) {
  const iconv_t descriptor = iconv_open("UTF-32LE", info.iconv_name);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
  bool fits = true;
  bool anyLead = false;
  for (int b = 0; b < 256 && fits; ++b) {
    const char byte = static_cast<char>(b);
    const IconvAnswer answer = Ask(descriptor, &byte, 1);
    if (answer.ok) {
      fits = answer.produced == sizeof(char32_t) && CodePointOf(answer) < kPlane;
      tables.single[b] = CodePointOf(answer);
    } else {
      tables.single[b] = answer.incomplete ? kLead : kInvalid;
      anyLead = anyLead || answer.incomplete;
    }
  }
  if (fits && anyLead) tables.pairs.assign(256 * 256, kInvalid);
  for (int lead = 0; lead < 256 && fits; ++lead) {
    if (tables.single[lead] != kLead) continue;
    for (int second = 0; second < 256 && fits; ++second) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(second)};
      const IconvAnswer answer = Ask(descriptor, pair, 2);
      if (answer.ok) {
        fits = answer.consumed == 2 && answer.produced == sizeof(char32_t) &&
               CodePointOf(answer) < kPlane;
        tables.pairs[lead * 256 + second] = CodePointOf(answer);
      } else {
        // Refused at the lead byte, or the pair would need more bytes than two.
        fits = answer.consumed == 0 && !answer.incomplete;
      }
    }
  }
  iconv_close(descriptor);
  return fits;
}

bool BuildEncoding(const CodePageInfo& info, CodePageTables& tables) {
  const iconv_t descriptor = iconv_open(info.iconv_name, "UTF-32LE");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
  bool fits = true;
  tables.encode.assign(kPlane, 0);
  for (char32_t c = 0; c < kPlane && fits; ++c) {
    char input[sizeof c];
    std::memcpy(input, &c, sizeof c);
    const IconvAnswer answer = Ask(descriptor, input, sizeof input);
    if (!answer.ok) {
      fits = answer.consumed == 0 && !answer.incomplete;
      continue;
    }
    fits = answer.produced == 1 || answer.produced == 2;
    uint32_t bytes = 0;
    for (size_t i = 0; i < answer.produced && fits; ++i) {
      bytes |= static_cast<uint32_t>(static_cast<unsigned char>(answer.out[i])) << (8 * i);
    }
    tables.encode[c] = static_cast<uint32_t>(answer.produced << 16) | bytes;
  }
  iconv_close(descriptor);
  return fits;
}

// The UTF-8 form of a code point below U+10000, as CodePageTables' UTF-8 tables hold it.
uint32_t Utf8Form(char32_t c) {
  if (c < 0x80) return (1u << 24) | c;
  if (c < 0x800) return (2u << 24) | (0xC0 | (c >> 6)) | (0x80 | (c & 0x3F)) << 8;
  return (3u << 24) | (0xE0 | (c >> 12)) | (0x80 | ((c >> 6) & 0x3F)) << 8 |
         (0x80 | (c & 0x3F)) << 16;
}

// Whether no byte of 0x80 and above, nor a pair, decodes to an ASCII character.
bool AsciiApart(const CodePageTables& tables) {
  for (size_t b = 0x80; b < tables.single.size(); ++b) {
    if (tables.single[b] < 0x80) return false;
  }
  for (const char32_t c : tables.pairs) {
    if (c < 0x80) return false;
  }
  return true;
}

// Whether each ASCII byte decodes to itself and each ASCII character encodes to its own byte.
bool AsciiSame(const CodePageTables& tables) {
  for (char32_t c = 0; c < 0x80; ++c) {
    if (tables.single[c] != c || tables.encode[c] != ((1u << 16) | c)) return false;
  }
  return true;
}

void BuildUtf8Forms(CodePageTables& tables) {
  for (size_t b = 0; b < tables.single.size(); ++b) {
    if (tables.single[b] < kLead) tables.singleUtf8[b] = Utf8Form(tables.single[b]);
  }
  tables.pairsUtf8.assign(tables.pairs.size(), 0);
  for (size_t i = 0; i < tables.pairs.size(); ++i) {
    if (tables.pairs[i] != kInvalid) tables.pairsUtf8[i] = Utf8Form(tables.pairs[i]);
  }
}

// The tables of the code page, built on first use; null when the code page keeps iconv. Built
// tables are never changed, so any thread may read them.
const CodePageTables* TablesOf(const CodePageInfo& info) {
  struct Entry {
    uint32_t codePage;
    std::unique_ptr<CodePageTables> tables;  // null: keeps iconv
  };
  // The answers given so far, also for reads without the lock (every packet's conversions ask):
  // an answer is written under the lock before the count that covers it is published.
  struct Answer {
    uint32_t codePage;
    const CodePageTables* tables;
  };
  constexpr size_t kAnswers = 8;  // more than the 8-bit code pages served
  static Answer answers[kAnswers];
  static std::atomic<size_t> answered{0};
  const size_t known = answered.load(std::memory_order_acquire);
  for (size_t i = 0; i < known; ++i) {
    if (answers[i].codePage == info.code_page) return answers[i].tables;
  }
  static std::mutex mutex;
  static std::vector<Entry> entries;
  const std::lock_guard<std::mutex> lock(mutex);
  for (const Entry& entry : entries) {
    if (entry.codePage == info.code_page) return entry.tables.get();
  }
  auto tables = std::make_unique<CodePageTables>();
  if (!BuildDecoding(info, *tables) || !BuildEncoding(info, *tables)) {
    tables.reset();
  } else {
    BuildUtf8Forms(*tables);
    tables->asciiSame = AsciiSame(*tables);
    tables->asciiApart = AsciiApart(*tables);
    tables->replacementNarrow = tables->encode[kReplacementChar] < (2u << 16);
  }
  entries.push_back({info.code_page, std::move(tables)});
  const size_t count = answered.load(std::memory_order_relaxed);
  if (count < kAnswers) {
    answers[count] = {info.code_page, entries.back().tables.get()};
    answered.store(count + 1, std::memory_order_release);
  }
  return entries.back().tables.get();
}

// Four bytes as one number, the first lowest.
uint32_t LoadLittle32(const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// How many bytes an invalid sequence at text[i] spans, as the iconv path counts them: a lead byte
// with a byte of the trail range is one character of two bytes; anything else is one byte.
size_t InvalidSequenceLength(std::string_view text, size_t i, const CodePageInfo& info) {
  if (info.kind != CodecKind::kDoubleByte || i + 1 >= text.size()) return 1;
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
  return lead >= info.lead_min && lead <= info.lead_max && info.is_trail(trail) ? 2 : 1;
}

}  // namespace

bool DecodeWithTable(std::string_view text, const CodePageInfo& info, ConversionReport& report,
                     std::u32string& out) {
  const CodePageTables* tables = TablesOf(info);
  if (tables == nullptr) return false;
  out.resize(text.size());
  char32_t* next = out.data();
  const auto byteAt = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size();) {
    const char32_t single = tables->single[byteAt(i)];
    if (single < kLead) {
      *next++ = single;
      ++i;
      continue;
    }
    if (single == kLead && i + 1 < text.size()) {
      const char32_t pair = tables->pairs[byteAt(i) * 256 + byteAt(i + 1)];
      if (pair != kInvalid) {
        *next++ = pair;
        i += 2;
        continue;
      }
    }
    *next++ = kReplacementChar;
    report.invalid_input = true;
    i += InvalidSequenceLength(text, i, info);
  }
  out.resize(static_cast<size_t>(next - out.data()));
  return true;
}

const CodePageTables* DirectTables(const CodePageInfo& info) { return TablesOf(info); }

char* TableToUtf8(std::string_view text, const CodePageInfo& info, const CodePageTables& tables,
                  ConversionReport& report, char* next) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const uint32_t replacement = Utf8Form(kReplacementChar);
  // Only a lead byte's row holds forms, so a pair's form found is a whole character.
  const uint32_t* const pairs = tables.pairsUtf8.empty() ? nullptr : tables.pairsUtf8.data();
  const auto* p = begin;
  while (p != end) {
    const unsigned char lead = *p;
    if (lead < 0x80 && tables.asciiSame) {
      *next++ = static_cast<char>(lead);
      ++p;
      continue;
    }
    if (lead >= 0x80 && pairs != nullptr && end - p >= 2) {
      const uint32_t form = pairs[lead * 256 + p[1]];
      if (form != 0) {
        // All four bytes at once (the last is written over next): two bytes read leave room
        // for six.
        next[0] = static_cast<char>(form & 0xFF);
        next[1] = static_cast<char>((form >> 8) & 0xFF);
        next[2] = static_cast<char>((form >> 16) & 0xFF);
        next[3] = static_cast<char>(form >> 24);
        next += form >> 24;
        p += 2;
        continue;
      }
    }
    uint32_t form = tables.singleUtf8[lead];
    size_t taken = 1;
    if (form == 0) {
      form = replacement;
      report.invalid_input = true;
      taken = InvalidSequenceLength(text, static_cast<size_t>(p - begin), info);
    }
    // The bytes of the form, then the pointer moved on by its count.
    next[0] = static_cast<char>(form & 0xFF);
    next[1] = static_cast<char>((form >> 8) & 0xFF);
    next[2] = static_cast<char>((form >> 16) & 0xFF);
    next += form >> 24;
    p += taken;
  }
  return next;
}

bool KeepsAsciiToUtf8(const CodePageTables& tables) { return tables.asciiSame && tables.asciiApart; }

size_t TableFromUtf8Bound(size_t size, const CodePageTables& tables,
                          std::string_view default_char) {
  // Every character takes at most as many bytes as its UTF-8 form: one for ASCII, at most two for
  // the others, two default characters for one of four bytes; one byte more is written over.
  if (tables.replacementNarrow && default_char.size() <= 1) return size + 1;
  return TableFromUtf8Bound(size, default_char);
}

char* Utf8ToTable(std::string_view text, const CodePageTables& tables,
                  std::string_view default_char, ConversionReport& report, char* next) {
  // Both bytes of a character's form are written, the count tells how far the text goes on:
  // there is room for two bytes per byte read.
  const auto putBytes = [&](uint32_t bytes) {
    next[0] = static_cast<char>(bytes & 0xFF);
    next[1] = static_cast<char>((bytes >> 8) & 0xFF);
    next += bytes >> 16;
  };
  const auto put = [&](char32_t c) {
    const uint32_t bytes = c < kPlane ? tables.encode[c] : 0;
    if (bytes != 0) {
      putBytes(bytes);
    } else {
      // One default character per UTF-16 unit, as WideCharToMultiByte gives.
      for (int copies = c >= kPlane ? 2 : 1; copies > 0; --copies) {
        next = std::copy(default_char.begin(), default_char.end(), next);
      }
      report.used_default_char = true;
    }
  };
  // ASCII and the usual three-byte characters here, four bytes read at a time; the rest of the
  // text from the first other sequence on (and its last three bytes) goes through ReadUtf8,
  // which reads it as it would from the start, each sequence standing by itself.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  const uint32_t* const encode = tables.encode.data();
  const bool asciiSame = tables.asciiSame;
  while (end - p >= 4) {
    const uint32_t word = LoadLittle32(p);
    if ((word & 0x80) == 0) {
      if (asciiSame) {
        *next++ = static_cast<char>(word & 0x7F);
      } else {
        put(word & 0x7F);
      }
      ++p;
      continue;
    }
    // A lead byte E0-EF and two continuation bytes (10 in their top bits).
    if ((word & 0x00C0C0F0u) != 0x008080E0u) break;
    const char32_t c = ((word & 0x0F) << 12) | ((word & 0x3F00) >> 2) | ((word >> 16) & 0x3F);
    // Below U+0800 the form is overlong, which ReadUtf8 replaces; a character the code page
    // lacks (surrogates among them) goes there too.
    const uint32_t bytes = encode[c];
    if (bytes == 0 || c < 0x800) break;
    putBytes(bytes);
    p += 3;
  }
  if (p != end) {
    ReadUtf8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)),
             report, put);
  }
  return next;
}

bool TranscodeTableToUtf8(std::string_view text, const CodePageInfo& info, ConversionReport& report,
                          std::string& out) {
  const CodePageTables* tables = TablesOf(info);
  if (tables == nullptr) return false;
  const std::unique_ptr<char[]> buffer(new char[Utf8FromTableBound(text.size()) + 1]);
  const char* end = TableToUtf8(text, info, *tables, report, buffer.get());
  out.assign(buffer.get(), static_cast<size_t>(end - buffer.get()));
  return true;
}

bool TranscodeUtf8ToTable(std::string_view text, const CodePageInfo& info,
                          std::string_view default_char, ConversionReport& report,
                          std::string& out) {
  const CodePageTables* tables = TablesOf(info);
  if (tables == nullptr) return false;
  const std::unique_ptr<char[]> buffer(
      new char[TableFromUtf8Bound(text.size(), default_char) + 1]);
  const char* end = Utf8ToTable(text, *tables, default_char, report, buffer.get());
  out.assign(buffer.get(), static_cast<size_t>(end - buffer.get()));
  return true;
}

bool EncodeWithTable(std::u32string_view code_points, const CodePageInfo& info,
                     std::string_view default_char, ConversionReport& report, std::string& out) {
  const CodePageTables* tables = TablesOf(info);
  if (tables == nullptr) return false;
  out.clear();
  out.reserve(code_points.size() * 2);
  for (const char32_t c : code_points) {
    const uint32_t bytes = c < kPlane ? tables->encode[c] : 0;
    if (bytes != 0) {
      out += static_cast<char>(bytes & 0xFF);
      if (bytes >= (2u << 16)) out += static_cast<char>((bytes >> 8) & 0xFF);
    } else {
      // One default character per UTF-16 unit, as WideCharToMultiByte gives.
      out.append(default_char);
      if (c >= kPlane) out.append(default_char);
      report.used_default_char = true;
    }
  }
  return true;
}

}  // namespace platform::detail
