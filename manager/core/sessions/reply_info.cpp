/*
 * Gets the INFO fields out of a reply by trying two readers in turn: first the packet parser, then
 * a direct walk of the XML for a RESPONSE root. Both fill the caller's property only on success.
 */
#include "manager/core/sessions/reply_info.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <utility>

#include "framework/config/qv_ini_plus.h"
#include "framework/packets/packet_encoding.h"
#include "framework/packets/request_packet_reader.h"

namespace {

constexpr std::string_view kResponseRoot = "RESPONSE";
constexpr char kInfoSection[] = "INFO";

// The INFO element of a reply of the RESPONSE layouts.
bool ReadResponseInfo(const QVString& reply, QVProperty& info) {
  pugi::xml_document document;
  // parse_default drops the XML declaration, so parse_declaration is added; without it the
  // encoding below would stay UTF-8 whatever the reply declares.
  if (!document.load_buffer(reply.data(), reply.size(),
                            pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto)) {
    return false;
  }
  const pugi::xml_node root = document.document_element();
  if (kResponseRoot != root.name()) return false;
  const pugi::xml_node section = root.child(kInfoSection);
  if (!section) return false;
  int encoding = kPacketEncodingUtf8;
  std::string declared;
  const pugi::xml_node declaration = document.first_child();
  if (declaration.type() == pugi::node_declaration &&
      !PacketEncodingCode(declaration.attribute("encoding").value(), encoding, declared)) {
    return false;
  }
  const PacketTextConverter convert = RequestTextConverter(encoding);
  // Fields are collected aside, so info is replaced as a whole and keeps no field from an earlier
  // reply.
  QVProperty read;
  for (const pugi::xml_node field : section.children()) {
    if (field.type() != pugi::node_element) continue;
    std::string value;
    for (const pugi::xml_node piece : field.children()) {
      // Text and CDATA pieces are joined in order: x followed by a CDATA section y gives "xy".
      // Nested elements add nothing.
      if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) {
        value += piece.value();
      }
    }
    read[ConvertedText(convert, field.name())] = ConvertedText(convert, std::move(value));
  }
  info = std::move(read);
  return true;
}

}  // namespace

bool ReadReplyInfo(const QVString& reply, QVProperty& info) {
  QVIniPlus packet;
  int encoding = 0;
  QVString error;
  // A failure here is normal for a RESPONSE reply, so its error text is dropped.
  if (ParseRequestXml(reply, packet, encoding, error)) {
    info = packet.GetProperty(kInfoSection, 0);
    return true;
  }
  return ReadResponseInfo(reply, info);
}
