// SdkXmlWalker: the tree walker that builds a request packet from the pugixml document of one
// request (see request_packet_reader.h for the accepted shape). Depth 0 holds the declaration and
// the root element "ZRTSDKPGK", depth 1 the sections, depth 2 the fields, depth 3 the pieces of a
// field's text. The document is read with pugi::parse_embed_pcdata: a text piece that comes first
// in an element is that element's value instead of its first child, so a field's value starts
// with it, and a root or section element with a value holds text where none belongs. Each
// occurrence of a section element gives one record, created by its first field
// element (an occurrence without fields gives none); the text and CDATA pieces of a field are
// joined in document order.
//
// One walker serves one walk on one thread. Messages are coded texts ("SDK0180  ;UTF-16") passed
// through the renderer given to the constructor.
#pragma once

#include <pugixml.hpp>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

// Turns a coded message (a message id, optionally "  ;" and its parameter) into the text that
// goes into an error text. Null keeps the coded text.
using PacketMessageRenderer = QVString (*)(const QVString& coded);

// The checks of a whole request packet, as coded message ids: "SDK0184" without INFO, "SDK0147"
// when the first INFO record's FUNNAM is blank, "SDK0038" when its DATTYP is not exactly "0",
// "1" or "2"; empty when the packet passes.
QVString RequestShapeFault(const QVIniPlus& packet);

class SdkXmlWalker : public pugi::xml_tree_walker {
 public:
  explicit SdkXmlWalker(PacketMessageRenderer render = nullptr);

  bool for_each(pugi::xml_node& node) override;
  // The checks after the walk: declaration present, INFO present, FUNNAM not blank, DATTYP one
  // of "0", "1", "2".
  bool end(pugi::xml_node& node) override;

  // The packet with its names and values in the system's code page (see packet_encoding.h),
  // moved out of the walker, which is left with an empty packet.
  QVIniPlus GetPacket() &&;
  QVString GetErrorText() const { return errorText_; }
  int GetEncoding() const { return encoding_; }

 private:
  bool VisitTopLevel(const pugi::xml_node& node);
  void Fail(const QVString& coded);
  QVString Render(const QVString& coded) const;

  PacketMessageRenderer render_;
  QVIniPlus packet_;
  QVString sectionName_;
  // Where the walk writes, inside packet_: the current section's records, the record of the
  // current section occurrence (null until its first field) and the current field's value.
  QVPropertyVector* records_ = nullptr;
  QVProperty* record_ = nullptr;
  QVString* field_ = nullptr;
  QVString errorText_;
  int encoding_ = 0;
  bool declarationSeen_ = false;
};
