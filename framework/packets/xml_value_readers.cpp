/*
 * Turns the child nodes of elements in a pugixml tree into name-to-text maps. The three readers
 * share one path walk; where it finds no element it ends in a null node, and the reader then adds
 * nothing for that start.
 */
#include "framework/packets/xml_value_readers.h"

namespace {

// The element the path names below start, or a null node.
pugi::xml_node Descend(const pugi::xml_node& start, const QVString& path) {
  const QVStringVector pieces = path.Split(":", false);
  if (pieces.empty()) return pugi::xml_node();
  pugi::xml_node current = start.child(pieces.front().c_str());
  // child() gives the first element of a name, so with two namesakes only the first is searched
  // for the next piece; the test of current ends the walk at the first miss.
  for (size_t i = 1; i < pieces.size() && current; ++i) current = current.child(pieces[i].c_str());
  return current;
}

void ReadChildren(const pugi::xml_node& element, XmlValueMap& values) {
  for (const pugi::xml_node& child : element.children()) values[child.name()] = child.child_value();
}

}  // namespace

void ReadXmlChildValues(const pugi::xml_node& start, const QVString& path, XmlValueMap& values) {
  const pugi::xml_node element = Descend(start, path);
  if (element) ReadChildren(element, values);
}

void ReadXmlValueRecords(const pugi::xml_node& start, const QVString& path,
                         XmlValueRecords& records) {
  for (pugi::xml_node node = Descend(start, path); node; node = node.next_sibling()) {
    // A fresh map per node keeps one record's entries out of the next.
    XmlValueMap values;
    ReadChildren(node, values);
    records.push_back(std::move(values));
  }
}

void ReadXmlChildRecords(const pugi::xml_node& start, const QVString& path,
                         std::vector<XmlValueRecords>& lists) {
  for (const pugi::xml_node& child : start.children()) {
    XmlValueRecords records;
    ReadXmlValueRecords(child, path, records);
    if (!records.empty()) lists.push_back(std::move(records));
  }
}
