#include "framework/packets/packet_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/text/byte_scan.h"
#include "framework/text/code_page_text.h"
#include "framework/text/short_bytes.h"
#include "framework/types/inline_list.h"
#include "qvplatform/ascii.h"
#include "qvplatform/text_convert.h"

namespace {

std::string Utf8ToAnsi(const std::string& text) {
  return platform::ConvertText(text, platform::kCodePageUtf8, platform::kCodePageAcp);
}

std::string AnsiToUtf8(const std::string& text) {
  return platform::ConvertText(text, platform::kCodePageAcp, platform::kCodePageUtf8);
}

}  // namespace

bool PacketEncodingCode(const std::string& declared, int& code, std::string& normalized) {
  normalized = QVString::Trim(platform::AsciiUpper(declared));
  if (normalized == "GBK" || normalized == "GB2312") {
    code = kPacketEncodingGbk;
  } else if (normalized == "BIG5") {
    code = kPacketEncodingBig5;
  } else if (normalized == "UTF-8" || normalized.empty()) {
    code = kPacketEncodingUtf8;
  } else {
    return false;
  }
  return true;
}

PacketTextConverter RequestTextConverter(int encoding) {
  const bool big5Lang = IsSystemBig5Lang();
  if (encoding == kPacketEncodingGbk) return big5Lang ? &GBToBig5 : nullptr;
  if (encoding == kPacketEncodingBig5) return big5Lang ? nullptr : &Big5ToGB;
  return &Utf8ToAnsi;
}

PacketTextConverter ResponseTextConverter(bool big5, bool utf8) {
  if (utf8) return &AnsiToUtf8;
  const bool big5Lang = IsSystemBig5Lang();
  if (!big5Lang && big5) return &GBToBig5;
  if (big5Lang && !big5) return &Big5ToGB;
  return nullptr;
}

// The UTF-8 conversions are the ones that do not depend on the system's language (which every
// packet would otherwise look up once more).
platform::DirectTranscoder RequestTranscoder(int encoding) {
  if (encoding == kPacketEncodingGbk || encoding == kPacketEncodingBig5) return {};
  return platform::DirectTranscoder(platform::kCodePageUtf8, platform::kCodePageAcp);
}

platform::DirectTranscoder ResponseTranscoder([[maybe_unused]] bool big5, bool utf8) {
  if (!utf8) return {};
  return platform::DirectTranscoder(platform::kCodePageAcp, platform::kCodePageUtf8);
}

std::string ConvertedText(PacketTextConverter convert, std::string text) {
  return NeedsConversion(convert, text) ? convert(text) : text;
}

namespace {
constexpr size_t kUsualTexts = 64;  // the zero bytes of a small packet's texts, found in place
}  // namespace

ConvertedTexts ConvertTexts(PacketTextConverter convert, const std::string_view* texts,
                            size_t count) {
  ConvertedTexts converted;
  if (count == 0) return converted;
  converted.spans_.reserve(count);
  size_t joinedSize = count - 1;
  for (size_t i = 0; i < count; ++i) joinedSize += texts[i].size();
  // Made zero, so the separators are in place; the texts are copied inline (most are short).
  std::string joined(joinedSize, '\0');
  char* out = joined.data();
  for (size_t i = 0; i < count; ++i) out = short_bytes::Copy(out, texts[i]) + 1;
  const auto zeros = [](std::string_view text) {
    return byte_scan::Count(text.data(), text.data() + text.size(), '\0');
  };
  const size_t joinedZeros = zeros(joined);
  // Most texts hold no zero byte of their own; only then are they counted one by one.
  const bool innerZeros = joinedZeros > count - 1;
  converted.all_ = convert(joined);
  const std::string& all = converted.all_;
  // Where the converted text's zero bytes are, in one pass; the texts end at the ones that
  // separate them.
  InlineList<size_t, kUsualTexts> zeroAt;
  const char* const start = all.data();
  const char* const stop = start + all.size();
  for (const char* p = start; (p = byte_scan::FindAnyOf(p, stop, '\0', '\0', '\0', '\0')) != stop &&
                              zeroAt.size() <= joinedZeros;
       ++p) {
    zeroAt.push_back(static_cast<size_t>(p - start));
  }
  if (zeroAt.size() == joinedZeros) {
    size_t begin = 0;
    size_t zero = 0;  // the next zero byte in zeroAt
    for (size_t i = 0; i < count; ++i) {
      if (innerZeros) zero += zeros(texts[i]);
      const size_t end = i + 1 < count ? zeroAt[zero++] : all.size();
      converted.spans_.emplace_back(begin, end - begin);
      begin = end + 1;
    }
    return converted;
  }
  converted.all_.clear();
  for (size_t i = 0; i < count; ++i) {
    const std::string one = convert(std::string(texts[i]));
    converted.spans_.emplace_back(converted.all_.size(), one.size());
    converted.all_ += one;
  }
  return converted;
}

namespace {

template <class Map>
bool AnyKeyNeedsConversion(const Map& map, PacketTextConverter convert) {
  for (const auto& entry : map) {
    if (NeedsConversion(convert, entry.first)) return true;
  }
  return false;
}

// Converts every value of packet in place, with one conversion for all of them.
void ConvertValues(QVIniPlus& packet, PacketTextConverter convert) {
  // Room for a small packet's values from the start: growing by doubling costs more than the
  // conversion of a few values.
  constexpr size_t kUsualValues = 64;
  std::vector<std::string*> targets;
  std::vector<std::string_view> texts;
  targets.reserve(kUsualValues);
  texts.reserve(kUsualValues);
  for (auto& [section, records] : packet) {
    for (QVProperty& record : records) {
      for (auto& [name, value] : record) {
        if (!NeedsConversion(convert, value)) continue;
        targets.push_back(&value);
        texts.push_back(value);
      }
    }
  }
  // Assigned into the values' own buffers, which the UTF-8 text needed as much room as.
  const ConvertedTexts converted = ConvertTexts(convert, texts);
  for (size_t i = 0; i < targets.size(); ++i) targets[i]->assign(converted.Text(i));
}

// Converts the field names of the records that have non-ASCII ones (names are ASCII nearly
// always; such a record is rebuilt), then the section names.
QVIniPlus ConvertNames(QVIniPlus packet, PacketTextConverter convert) {
  for (auto& [section, records] : packet) {
    for (QVProperty& record : records) {
      if (!AnyKeyNeedsConversion(record, convert)) continue;
      QVProperty names;
      for (auto& [name, value] : record) {
        names[QVString(ConvertedText(convert, name))] = std::move(value);
      }
      record = std::move(names);
    }
  }
  if (!AnyKeyNeedsConversion(packet, convert)) return packet;
  QVIniPlus renamed;
  for (auto& [section, records] : packet) {
    QVPropertyVector& target = renamed[QVString(ConvertedText(convert, section))];
    for (QVProperty& record : records) target.push_back(std::move(record));
  }
  return renamed;
}

}  // namespace

QVIniPlus ConvertPacketText(QVIniPlus packet, PacketTextConverter convert) {
  if (convert == nullptr) return packet;
  ConvertValues(packet, convert);
  return ConvertNames(std::move(packet), convert);
}

QVIniPlus ConvertPacketNames(QVIniPlus packet, PacketTextConverter convert) {
  if (convert == nullptr) return packet;
  return ConvertNames(std::move(packet), convert);
}
