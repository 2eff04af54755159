#include "packet_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "qvplatform/ascii.h"
#include "qvplatform/text_convert.h"
#include "text/code_page_text.h"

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

bool NeedsConversion(PacketTextConverter convert, std::string_view text) {
  if (convert == nullptr) return false;
  // Eight bytes at a time: any high bit set.
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + sizeof(uint64_t) <= text.size(); i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & kHighBits) != 0) return true;
  }
  for (; i < text.size(); ++i) {
    if (platform::IsHighByte(text[i])) return true;
  }
  return false;
}

std::string ConvertedText(PacketTextConverter convert, std::string text) {
  return NeedsConversion(convert, text) ? convert(text) : text;
}

ConvertedTexts ConvertTexts(PacketTextConverter convert,
                            const std::vector<std::string_view>& texts) {
  ConvertedTexts converted;
  if (texts.empty()) return converted;
  converted.spans_.reserve(texts.size());
  std::string joined;
  size_t joinedSize = texts.size() - 1;
  for (const std::string_view text : texts) joinedSize += text.size();
  joined.reserve(joinedSize);
  // Zero bytes inside each text; most texts hold none.
  std::vector<size_t> innerZeros(texts.size(), 0);
  size_t zeros = texts.size() - 1;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += '\0';
    joined.append(texts[i]);
    innerZeros[i] = static_cast<size_t>(std::count(texts[i].begin(), texts[i].end(), '\0'));
    zeros += innerZeros[i];
  }
  converted.all_ = convert(joined);
  const std::string& all = converted.all_;
  if (static_cast<size_t>(std::count(all.begin(), all.end(), '\0')) == zeros) {
    size_t begin = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      size_t end = begin;
      for (size_t k = 0; k < innerZeros[i]; ++k) end = all.find('\0', end) + 1;
      end = i + 1 < texts.size() ? all.find('\0', end) : all.size();
      converted.spans_.emplace_back(begin, end - begin);
      begin = end + 1;
    }
    return converted;
  }
  converted.all_.clear();
  for (const std::string_view text : texts) {
    const std::string one = convert(std::string(text));
    converted.spans_.emplace_back(converted.all_.size(), one.size());
    converted.all_ += one;
  }
  return converted;
}

namespace {

// Converts every value of packet in place, with one conversion for all of them.
void ConvertValues(QVIniPlus& packet, PacketTextConverter convert) {
  std::vector<std::string*> targets;
  std::vector<std::string_view> texts;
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

template <class Map>
bool AnyKeyNeedsConversion(const Map& map, PacketTextConverter convert) {
  for (const auto& entry : map) {
    if (NeedsConversion(convert, entry.first)) return true;
  }
  return false;
}

// Names are ASCII nearly always: a record or a packet is rebuilt only when one of its names
// changes.
void ConvertFieldNames(QVIniPlus& packet, PacketTextConverter convert) {
  for (auto& [section, records] : packet) {
    for (QVProperty& record : records) {
      if (!AnyKeyNeedsConversion(record, convert)) continue;
      QVProperty renamed;
      for (auto& [name, value] : record) {
        renamed[QVString(ConvertedText(convert, name))] = std::move(value);
      }
      record = std::move(renamed);
    }
  }
}

}  // namespace

QVIniPlus ConvertPacketText(QVIniPlus packet, PacketTextConverter convert) {
  if (convert == nullptr) return packet;
  ConvertValues(packet, convert);
  ConvertFieldNames(packet, convert);
  if (!AnyKeyNeedsConversion(packet, convert)) return packet;
  QVIniPlus renamed;
  for (auto& [section, records] : packet) {
    QVPropertyVector& target = renamed[QVString(ConvertedText(convert, section))];
    for (QVProperty& record : records) target.push_back(std::move(record));
  }
  return renamed;
}
