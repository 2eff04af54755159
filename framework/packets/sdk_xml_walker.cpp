#include "framework/packets/sdk_xml_walker.h"

#include <string_view>
#include <utility>

#include "framework/packets/packet_encoding.h"
#include "framework/packets/packet_names.h"
#include "framework/text/short_bytes.h"

namespace {

using packet_names::kDataTypeField;
using packet_names::kFunctionField;
using packet_names::kInfoSection;
using packet_names::kRootElement;

// Text read as the element's own value (see sdk_xml_walker.h).
bool HasEmbeddedText(const pugi::xml_node& node) { return *node.value() != '\0'; }

bool IsText(const pugi::xml_node& node) {
  const pugi::xml_node_type type = node.type();
  return type == pugi::node_pcdata || type == pugi::node_cdata;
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
    if (QVString(node.name()) != kRootElement) {
      Fail("SDK0181");
      return false;
    }
    return !HasEmbeddedText(node);
  }
  return false;
}

bool SdkXmlWalker::for_each(pugi::xml_node& node) {
  switch (depth()) {
    case 0:
      return VisitTopLevel(node);
    case 1:
      if (node.type() != pugi::node_element || HasEmbeddedText(node)) return false;
      // Repeated sections (DETAIL after DETAIL) keep their record list without a look-up.
      if (records_ == nullptr || sectionName_ != node.name()) {
        sectionName_ = node.name();
        records_ = &packet_[sectionName_];  // the section exists from its first element on
      }
      record_ = nullptr;
      return true;
    case 2: {
      if (node.type() != pugi::node_element) return false;
      if (record_ == nullptr) {
        // Records of one section mostly hold the same fields: room for as many as the last one.
        const size_t expected = records_->empty() ? 0 : records_->back().size();
        record_ = &records_->emplace_back();
        record_->reserve(expected);
      }
      // Fields in name order (as this system writes them) go to the end without a search. A
      // field given again keeps its place and takes the later text.
      field_ = &record_->emplace_hint(record_->end(), QVString(node.name()), QVString())->second;
      field_->assign(node.value());
      return true;
    }
    case 3:
      if (!IsText(node)) return false;
      field_->append(node.value());
      return true;
    default:
      return false;
  }
}

QVString RequestShapeFault(const QVIniPlus& packet) {
  // Asked of every request: the names and values are compared where they are, inline (the
  // packet has a few sections and INFO a few fields).
  const QVPropertyVector* info = nullptr;
  for (const auto& [name, records] : packet) {
    if (short_bytes::Same(name, kInfoSection)) {
      info = &records;
      break;
    }
  }
  if (info == nullptr) return "SDK0184";
  std::string_view function;
  std::string_view dattyp;
  if (!info->empty()) {
    info->front().ForEachView([&](std::string_view name, std::string_view value) {
      if (short_bytes::Same(name, kFunctionField)) function = value;
      if (short_bytes::Same(name, kDataTypeField)) dattyp = value;
    });
  }
  // Blank: empty or blanks (0x20) alone.
  if (function.find_first_not_of(' ') == std::string_view::npos) return "SDK0147";
  if (dattyp.size() != 1 || dattyp[0] < '0' || dattyp[0] > '2') return "SDK0038";
  return QVString();
}

bool SdkXmlWalker::end(pugi::xml_node&) {
  if (!declarationSeen_) {
    Fail("SDK0182");
    return false;
  }
  const QVString fault = RequestShapeFault(packet_);
  if (fault.empty()) return true;
  Fail(fault);
  return false;
}

QVIniPlus SdkXmlWalker::GetPacket() && {
  records_ = nullptr;
  record_ = nullptr;
  field_ = nullptr;
  return ConvertPacketText(std::move(packet_), RequestTextConverter(encoding_));
}
