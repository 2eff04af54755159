// Readers of name-to-text tables from a pugixml document the caller has loaded (the flow
// definition files keep their settings as child elements with text). They read child nodes and
// their texts only, never attributes.
//
// Element path: element names joined by ":" ("REQUEST:INTERFACEDEF_IN:INTERFACE"), split without
// empty pieces; the first piece is a child of the start node, each further piece a child of the
// element before. A path that names no element leaves the output as it was; nothing is reported.
//
// A child's text is the value of its first text or CDATA child (empty when it has none); a child
// without a name (text directly inside the element) gives an empty key with an empty text; of two
// children of one name the later wins. Stateless; the document belongs to the caller's thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "framework/types/qv_string.h"

using XmlValueMap = std::map<std::string, std::string>;
using XmlValueRecords = std::vector<XmlValueMap>;

// One entry per child node of the element the path names; entries already in values stay unless
// a child of the same name replaces them.
void ReadXmlChildValues(const pugi::xml_node& start, const QVString& path, XmlValueMap& values);

// Appends one value map for the element the path names and one for every sibling node after it,
// whatever its name (also an empty map).
void ReadXmlValueRecords(const pugi::xml_node& start, const QVString& path,
                         XmlValueRecords& records);

// For every child node of start, in order, the records of the path below that child, appended to
// lists when they are not empty.
void ReadXmlChildRecords(const pugi::xml_node& start, const QVString& path,
                         std::vector<XmlValueRecords>& lists);
