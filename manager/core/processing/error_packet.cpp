/*
 * Turns a failed request's INFO fields, a result code and an error text into one XML answer. The
 * encoding code steers three things that must agree: the name in the declaration, the conversion
 * of the error text and the code page with which each value is written.
 */
#include "manager/core/processing/error_packet.h"

#include <cstdint>

#include "framework/packets/xml_text.h"
#include "framework/text/code_page_text.h"
#include "qvplatform/text_convert.h"

namespace manager {
namespace {

constexpr int kEncodingBig5 = 1;
constexpr int kEncodingUtf8 = 2;

uint32_t PacketCodePage(int encoding) {
  if (encoding == kEncodingBig5) return platform::kCodePageBig5;
  if (encoding == kEncodingUtf8) return platform::kCodePageUtf8;
  return platform::kCodePageGbk;
}

// The manager's texts are in the system's character set; the packet's may differ.
std::string InPacketEncoding(const std::string& text, int encoding) {
  // The way to UTF-8 starts from GBK, so a BIG5 text takes two conversions: BIG5 to GBK, then GBK
  // to UTF-8.
  const bool big5System = IsSystemBig5Lang();
  if (encoding == kEncodingUtf8) return GBKToUtf8(big5System ? Big5ToGB(text) : text);
  if (encoding == kEncodingBig5 && !big5System) return GBToBig5(text);
  if (encoding == 0 && big5System) return Big5ToGB(text);
  return text;
}

}  // namespace

QVString XmlDeclaration(int encoding) {
  const char* name = encoding == kEncodingBig5   ? "BIG5"
                     : encoding == kEncodingUtf8 ? "UTF-8"
                                                 : "GBK";
  return std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>";
}

QVString BuildErrorPacket(const QVProperty& info, int resultCode, const QVString& errorText,
                          int encoding) {
  QVProperty answer = info;
  // These assignments go to a copy and replace any RETCOD or ERRMSG the request itself carried.
  answer["RETCOD"] = std::to_string(resultCode);
  answer["ERRMSG"] = InPacketEncoding(errorText, encoding);
  const QVString dattyp = info.GetValue("DATTYP");
  // An info left empty by a failed parse has no DATTYP either, so its root is ZRTSDKPGK.
  const std::string root = dattyp.empty() || dattyp == "2" ? "ZRTSDKPGK" : "RESPONSE";
  const uint32_t codePage = PacketCodePage(encoding);
  std::string packet = XmlDeclaration(encoding) + "<" + root + "><INFO>";
  for (const auto& [name, value] : answer) {
    packet += "<" + name + ">";
    AppendXmlValue(packet, value, codePage);
    packet += "</" + name + ">";
  }
  packet += "</INFO></" + root + ">";
  return packet;
}

}  // namespace manager
