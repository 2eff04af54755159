// Fuzz target of the response writer's round trip: a request that ParseRequestXml accepts is
// written by PacketToXml in layout "2" and read again, which must give the packet back as the
// response form carries it:
//   - sections without records, with blank names or names beginning and ending with "$", and
//     fields and sections whose names are no XML names are not written; a record all of whose
//     fields are left out comes back as no record;
//   - in a value, a C0 control byte other than TAB, LF and CR, and a byte that starts no whole
//     character of a GBK or BIG5 document, become "?"; CR LF and a lone CR come back as LF, as
//     from any XML reader;
//   - names and values pass through the response's and then the request's conversion.
// Layouts "0" and "1" of the same packet must be well-formed for pugixml, and no response may
// hold a control byte XML 1.0 cannot carry. The first byte chooses the system (see
// packet_fuzz_support.h). Built by tools/run_fuzz.sh with clang's libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "packet_fuzz_support.h"
#include "framework/packets/packet_encoding.h"
#include "framework/packets/response_packet_writer.h"
#include "qvplatform/text_convert.h"

namespace {

// The code page the response's declaration names.
uint32_t ResponseCodePage(int encoding) {
  if (encoding == kPacketEncodingBig5) return platform::kCodePageBig5;
  if (encoding == kPacketEncodingUtf8) return platform::kCodePageUtf8;
  return platform::kCodePageGbk;
}

// A value as a reader of the response gets it (before the request's conversion).
std::string Carried(const std::string& value, uint32_t codePage) {
  const bool doubleByte = codePage != platform::kCodePageUtf8;
  const unsigned char highTrailMin = codePage == platform::kCodePageBig5 ? 0xA1 : 0x80;
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      text += '?';
    } else if (c < 0x80 || !doubleByte) {
      text += static_cast<char>(c);
    } else if (c == 0x80) {
      text += codePage == platform::kCodePageGbk ? static_cast<char>(c) : '?';
    } else {
      const auto trail = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0;
      const bool isTrail =
          (trail >= 0x40 && trail <= 0x7E) || (trail >= highTrailMin && trail <= 0xFE);
      if (c != 0xFF && isTrail) {
        text += value.substr(i, 2);
        ++i;
      } else {
        text += '?';
      }
    }
  }
  std::string normalized;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      normalized += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      normalized += '\n';
    }
  }
  return normalized;
}

bool IsDollarName(const std::string& name) {
  return !name.empty() && name.front() == '$' && name.back() == '$';
}

bool IsBlank(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

// The packet the round trip must give for packet, written for a request of encoding.
QVIniPlus Expected(const QVIniPlus& packet, int encoding) {
  const PacketTextConverter write =
      ResponseTextConverter(encoding == kPacketEncodingBig5, encoding == kPacketEncodingUtf8);
  const PacketTextConverter read = RequestTextConverter(encoding);
  const uint32_t codePage = ResponseCodePage(encoding);
  QVIniPlus expected;
  const auto addSection = [&](const std::string& written, const QVPropertyVector& records) {
    QVPropertyVector& target = expected[QVString(ConvertedText(read, written))];
    for (const QVProperty& record : records) {
      QVProperty back;
      for (const auto& [name, value] : record) {
        const std::string element = ConvertedText(write, name);
        if (!IsXmlName(element, codePage)) continue;
        back[QVString(ConvertedText(read, element))] =
            ConvertedText(read, Carried(ConvertedText(write, value), codePage));
      }
      if (!back.empty()) target.push_back(std::move(back));
    }
  };
  const auto info = packet.find("INFO");
  if (info != packet.end() && !info->second.empty()) addSection("INFO", info->second);
  for (const auto& [name, records] : packet) {
    if (records.empty() || name == "INFO" || IsDollarName(name) || IsBlank(name)) continue;
    const std::string element = ConvertedText(write, name);
    if (IsXmlName(element, codePage)) addSection(element, records);
  }
  return expected;
}

bool HoldsForbiddenControlByte(const std::string& xml) {
  for (const char c : xml) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return true;
  }
  return false;
}

void CheckWellFormed(const QVString& xml) {
  if (xml.empty() || HoldsForbiddenControlByte(xml)) std::abort();
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size())) std::abort();
}

using SectionMap = std::map<QVString, QVPropertyVector>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UseSystemChosenByInput(data, size);
  QVIniPlus packet;
  int encoding = -1;
  QVString error;
  if (!ReadRequest(data, size, packet, encoding, error)) return 0;
  const bool big5 = encoding == kPacketEncodingBig5;
  const bool utf8 = encoding == kPacketEncodingUtf8;
  for (const char* dattyp : {"0", "1"}) {
    QVIniPlus layout = packet;
    layout.PutField("INFO", "DATTYP", dattyp, 0);
    CheckWellFormed(PacketToXml(layout, big5, utf8));
  }

  packet.PutField("INFO", "DATTYP", "2", 0);
  const QVString response = PacketToXml(packet, big5, utf8);
  CheckWellFormed(response);
  const QVIniPlus expected = Expected(packet, encoding);
  QVIniPlus back;
  int backEncoding = -1;
  const bool read = ParseRequestXml(response, back, backEncoding, error);
  // The expected packet may fail the reader's checks only where a conversion blanked FUNNAM.
  const QVString funnam = expected.GetField("INFO", "FUNNAM", 0);
  if (!read) {
    if (!funnam.Trim().empty()) std::abort();
    return 0;
  }
  if (backEncoding != encoding) std::abort();
  if (static_cast<const SectionMap&>(back) != static_cast<const SectionMap&>(expected)) {
    std::abort();
  }
  return 0;
}
