#include "framework/packets/request_tree_reader.h"

#include <pugixml.hpp>
#include <utility>

bool ReadRequestTree(const QVString& text, QVIniPlus& packet, int& encoding, QVString& error,
                     PacketMessageRenderer render) {
  const auto rendered = [render](const QVString& coded) {
    return render != nullptr ? render(coded) : coded;
  };
  pugi::xml_document document;
  // An element's first text piece is kept as its value rather than as a node of its own: one node
  // less per field to make and to walk (see SdkXmlWalker).
  const pugi::xml_parse_result loaded =
      document.load_buffer(text.data(), text.size(),
                           pugi::parse_default | pugi::parse_declaration | pugi::parse_embed_pcdata,
                           pugi::encoding_auto);
  if (!loaded) {
    error = rendered("SDK0037") + ":" + loaded.description();
    return false;
  }
  SdkXmlWalker walker(render);
  if (!document.traverse(walker)) {
    error = rendered("SDK0036") + " (" + walker.GetErrorText() + ")";
    return false;
  }
  packet = std::move(walker).GetPacket();
  encoding = walker.GetEncoding();
  return true;
}
