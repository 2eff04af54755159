#include "framework/packets/sdk_xml_walker.h"

#include "framework/packets/packet_encoding.h"

namespace {

const char kRootName[] = "ZRTSDKPGK";
const char kInfoSection[] = "INFO";

bool IsText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

}  // namespace

SdkXmlWalker::SdkXmlWalker(PacketMessageRenderer render) : render_(render) {}

QVString SdkXmlWalker::Render(const QVString& coded) const {
  return render_ != nullptr ? render_(coded) : coded;
}

void SdkXmlWalker::Fail(const QVString& coded) { errorText_ = Render(coded); }

bool SdkXmlWalker::VisitTopLevel(const pugi::xml_node& node) {
  if (node.type() == pugi::node_declaration) {
    declarationSeen_ = true;
    std::string normalized;
    if (!PacketEncodingCode(node.attribute("encoding").value(), encoding_, normalized)) {
      Fail("SDK0180  ;" + normalized);
      return false;
    }
    return true;
  }
  if (node.type() == pugi::node_element) {
    if (QVString(node.name()) == kRootName) return true;
    Fail("SDK0181");
    return false;
  }
  return false;
}

bool SdkXmlWalker::for_each(pugi::xml_node& node) {
  switch (depth()) {
    case 0:
      return VisitTopLevel(node);
    case 1:
      if (node.type() != pugi::node_element) return false;
      sectionName_ = node.name();
      recordIndex_ = -1;
      packet_[sectionName_];  // the section exists from its first element on
      return true;
    case 2: {
      if (node.type() != pugi::node_element) return false;
      fieldName_ = node.name();
      QVPropertyVector& records = packet_[sectionName_];
      if (recordIndex_ < 0) {
        records.emplace_back();
        recordIndex_ = static_cast<int>(records.size()) - 1;
      }
      records[recordIndex_][fieldName_].clear();
      return true;
    }
    case 3:
      if (!IsText(node)) return false;
      packet_[sectionName_][recordIndex_][fieldName_] += node.value();
      return true;
    default:
      return false;
  }
}

bool SdkXmlWalker::end(pugi::xml_node&) {
  if (!declarationSeen_) {
    Fail("SDK0182");
    return false;
  }
  if (!packet_.IsSectionExist(kInfoSection)) {
    Fail("SDK0184");
    return false;
  }
  const QVProperty info = packet_.GetProperty(kInfoSection, 0);
  if (info.GetValue("FUNNAM").Trim().empty()) {
    Fail("SDK0147");
    return false;
  }
  const QVString dattyp = info.GetValue("DATTYP");
  if (dattyp != "0" && dattyp != "1" && dattyp != "2") {
    Fail("SDK0038");
    return false;
  }
  return true;
}

QVIniPlus SdkXmlWalker::GetPacket() const {
  return ConvertPacketText(packet_, RequestTextConverter(encoding_));
}
