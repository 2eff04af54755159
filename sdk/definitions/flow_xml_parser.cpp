#include "sdk/definitions/flow_xml_parser.h"

#include <cstring>

#include <pugixml.hpp>

#include "framework/packets/xml_value_readers.h"

namespace {

const char kInterfacesIn[] = "REQUEST:INTERFACEDEF_IN:INTERFACE";
const char kInterfacesOut[] = "REQUEST:INTERFACEDEF_OUT:INTERFACE";

// A container element of an interface and the name of its items.
struct ContainerKind {
  const char* container;
  const char* item;
};

const ContainerKind kFields{"FLDDEF", "FLDDEF_ITEM"};
const ContainerKind kTransforms{"TRANSFORMDEF", "TRANSFORM_ITEM"};
const ContainerKind kDefaults{"DEFAULT_VALUE_DEF", "DEFAULT_ITEM"};
const ContainerKind kChecks{"VALUE_CHECK_DEF", "CHECK_ITEM"};

// The first INTERFACE element of REQUEST's first list element of that name, or a null node (null
// nodes answer every child look-up with a null node).
pugi::xml_node FirstInterface(const pugi::xml_document& document, const char* list) {
  return document.child("REQUEST").child(list).child("INTERFACE");
}

// Appends one group per interface record (the first interface and every sibling after it) that
// has the container, empty when the container holds no items.
void ReadGroups(pugi::xml_node firstInterface, const ContainerKind& kind, DefinitionGroups& groups) {
  const std::string path = std::string(kind.container) + ":" + kind.item;
  for (pugi::xml_node node = firstInterface; node; node = node.next_sibling()) {
    if (!node.child(kind.container)) continue;
    DefinitionItemList items;
    ReadXmlValueRecords(node, path, items);
    groups.push_back(std::move(items));
  }
}

}  // namespace

bool FlowxmlParser(const std::string& text, RequestDefinition* definition, std::string& error) {
  if (definition == nullptr) {
    error = "[FlowxmlParser] RequestDefinition object can't be null.";
    return false;
  }
  pugi::xml_document document;
  const char* bytes = text.c_str();
  const pugi::xml_parse_result result =
      document.load_buffer(bytes, std::strlen(bytes), pugi::parse_default | pugi::parse_declaration,
                           pugi::encoding_utf8);
  if (!result) {
    error = std::string("[FlowxmlParser] Load flowxml error:") + result.description();
    return false;
  }

  ReadXmlChildValues(document, "REQUEST", definition->m_mapRequest);
  ReadXmlChildValues(document, "REQUEST:RESUME", definition->m_mapResume);
  ReadXmlChildValues(document, "REQUEST:NEXT_REQUEST", definition->m_mapNextRequest);
  ReadXmlValueRecords(document, kInterfacesIn, definition->m_vecInterfaceIn);
  ReadXmlValueRecords(document, kInterfacesOut, definition->m_vecInterfaceOut);

  DefinitionGroups transforms, fields, defaults, checks;
  const pugi::xml_node firstIn = FirstInterface(document, "INTERFACEDEF_IN");
  ReadGroups(firstIn, kFields, fields);
  ReadGroups(firstIn, kTransforms, transforms);
  ReadGroups(firstIn, kDefaults, defaults);
  ReadGroups(firstIn, kChecks, checks);
  const pugi::xml_node firstOut = FirstInterface(document, "INTERFACEDEF_OUT");
  ReadGroups(firstOut, kTransforms, transforms);
  ReadGroups(firstOut, kDefaults, defaults);

  definition->BuildInterfaceDefinitions(transforms, fields, defaults, checks);
  return true;
}
