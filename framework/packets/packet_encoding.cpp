#include "framework/packets/packet_encoding.h"

#include "qvplatform/ascii.h"
#include "qvplatform/text_convert.h"
#include "framework/text/code_page_text.h"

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

QVIniPlus ConvertPacketText(const QVIniPlus& packet, PacketTextConverter convert) {
  if (convert == nullptr) return packet;
  QVIniPlus converted(packet);
  converted.clear();
  for (const auto& [section, records] : packet) {
    QVPropertyVector& target = converted[QVString(convert(section))];
    for (const QVProperty& record : records) {
      QVProperty copy;
      for (const auto& [name, value] : record) copy[QVString(convert(name))] = convert(value);
      target.push_back(std::move(copy));
    }
  }
  return converted;
}
