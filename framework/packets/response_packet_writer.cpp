#include "framework/packets/response_packet_writer.h"

#include <string>

#include "framework/packets/packet_encoding.h"
#include "qvplatform/ascii.h"
#include "framework/types/shared_constants.h"

namespace {

const char kGbkDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
const char kBig5Declaration[] = "<?xml version=\"1.0\" encoding=\"BIG5\"?>";
const char kUtf8Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char kInfo[] = "INFO";
const char kSummary[] = "SUMMARY";
const char kDetail[] = "DETAIL";

// Builds one document: converts each name and value before it is written.
class XmlBuilder {
 public:
  explicit XmlBuilder(PacketTextConverter convert) : convert_(convert) {}

  std::string Convert(const std::string& text) const {
    return convert_ != nullptr ? convert_(text) : text;
  }
  void Open(const std::string& name) { body_ += "<" + name + ">"; }
  void Close(const std::string& name) { body_ += "</" + name + ">"; }
  // A field element; nothing when the converted key is no XML name.
  void Field(const QVString& key, const QVString& value) {
    const std::string name = Convert(key);
    if (!IsXmlName(name)) return;
    Open(name);
    body_ += XmlValueText(Convert(value));
    Close(name);
  }
  void Fields(const QVProperty& record) {
    for (const auto& [key, value] : record) Field(key, value);
  }
  // A fixed element holding one converted text value.
  void TextElement(const std::string& name, const QVString& value) {
    Open(name);
    body_ += XmlValueText(Convert(value));
    Close(name);
  }
  const std::string& Body() const { return body_; }

 private:
  PacketTextConverter convert_;
  std::string body_;
};

const char* Declaration(bool big5, bool utf8) {
  if (big5) return kBig5Declaration;
  return utf8 ? kUtf8Declaration : kGbkDeclaration;
}

const QVPropertyVector* FindSection(const QVIniPlus& packet, const char* name) {
  const auto it = packet.find(name);
  return it == packet.end() ? nullptr : &it->second;
}

// The part layouts "0" and "1" share: RESPONSE, INFO's first record, then what writeRest adds.
template <class WriteRest>
QVString ResponseDocument(const QVIniPlus& packet, bool big5, WriteRest writeRest) {
  const QVPropertyVector* info = FindSection(packet, kInfo);
  if (info == nullptr || info->empty()) return QVString();
  XmlBuilder xml(ResponseTextConverter(big5, false));
  xml.Open("RESPONSE");
  xml.Open(kInfo);
  xml.Fields(info->front());
  xml.Close(kInfo);
  writeRest(xml);
  xml.Close("RESPONSE");
  return QVString(Declaration(big5, false) + xml.Body());
}

bool IsDollarName(const QVString& name) {
  return !name.empty() && name.front() == '$' && name.back() == '$';
}

}  // namespace

bool IsXmlName(const std::string& text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool start = platform::IsAsciiAlpha(c) || c == '_' || c == ':' || platform::IsHighByte(c);
    const bool more = platform::IsAsciiDigit(c) || c == '-' || c == '.';
    if (!start && !(i > 0 && more)) return false;
  }
  return true;
}

QVString XmlValueText(const QVString& value) {
  static const char* const kSpecial[] = {"<", ">", "&", "\"", "'", "\r\n", "\n"};
  bool wrap = false;
  for (const char* special : kSpecial) wrap = wrap || value.find(special) != std::string::npos;
  if (!wrap) return value;
  // "]]>" would end the section early: its "]]" stays in this section, its ">" opens the next.
  return QVString("<![CDATA[" + QVString::Replace(value, "]]>", "]]]]><![CDATA[>") + "]]>");
}

QVString PacketToXmlSections(const QVIniPlus& packet, bool big5) {
  return ResponseDocument(packet, big5, [&packet](XmlBuilder& xml) {
    const QVPropertyVector* summary = FindSection(packet, kSummary);
    if (summary != nullptr && !summary->empty()) {
      xml.TextElement(kSummary, summary->front().ToString(g_FieldSeparator, false, true));
    }
    const QVPropertyVector* detail = FindSection(packet, kDetail);
    if (detail != nullptr) xml.TextElement(kDetail, detail->ToString(g_RecordSeparator));
  });
}

QVString PacketToXmlRecords(const QVIniPlus& packet, bool big5) {
  return ResponseDocument(packet, big5, [&packet](XmlBuilder& xml) {
    const QVPropertyVector* summary = FindSection(packet, kSummary);
    if (summary != nullptr && !summary->empty()) {
      xml.Open(kSummary);
      xml.Fields(summary->front());
      xml.Close(kSummary);
    }
    const QVPropertyVector* detail = FindSection(packet, kDetail);
    if (detail != nullptr) {
      xml.Open(kDetail);
      for (const QVProperty& record : *detail) {
        xml.Open("RECORD");
        xml.Fields(record);
        xml.Close("RECORD");
      }
      xml.Close(kDetail);
    }
  });
}

QVString PacketToXmlPackage(const QVIniPlus& packet, bool big5, bool utf8) {
  utf8 = utf8 && !big5;  // the two never come together; the BIG5 form wins
  XmlBuilder xml(ResponseTextConverter(big5, utf8));
  xml.Open("ZRTSDKPGK");
  if (const QVPropertyVector* info = FindSection(packet, kInfo)) {
    for (const QVProperty& record : *info) {
      xml.Open(kInfo);
      xml.Fields(record);
      xml.Close(kInfo);
    }
  }
  for (const QVString& name : packet.GetSectionNames()) {
    if (name.Trim().empty() || name == kInfo || IsDollarName(name)) continue;
    const std::string element = xml.Convert(name);
    if (!IsXmlName(element)) continue;
    for (const QVProperty& record : packet.find(name)->second) {
      xml.Open(element);
      xml.Fields(record);
      xml.Close(element);
    }
  }
  xml.Close("ZRTSDKPGK");
  return QVString(Declaration(big5, utf8) + xml.Body());
}

QVString PacketToXml(const QVIniPlus& packet, bool big5, bool utf8) {
  const auto info = packet.find(kInfo);
  if (info == packet.end()) return QVString();
  const QVString dattyp = packet.GetField(kInfo, "DATTYP", 0);
  if (dattyp == "0") return PacketToXmlSections(packet, big5);
  if (dattyp == "1") return PacketToXmlRecords(packet, big5);
  if (dattyp == "2") return PacketToXmlPackage(packet, big5, utf8);
  return QVString();
}
