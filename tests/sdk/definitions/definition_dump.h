// Test support: a RequestDefinition written as text, one line per value, so that a whole parsed
// definition can be compared with a golden file byte for byte. Line breaks inside values are
// written as "\n"; name lists as their names joined by "|" between brackets.
#pragma once

#include <string>

#include "sdk/definitions/request_definition.h"

namespace definition_test {

// Walks a definition from the outside in and appends to one string that the helpers share by
// reference, so the order of calls in DumpDefinition is the order of the text. The request-level
// items and interface records come first, then DumpInterfaces writes the details of the input and
// output interfaces through the item, list and name helpers. Bytes other than a line feed are
// copied as they are, so the text keeps the encoding of the parsed values.
inline std::string DumpValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

inline void DumpItems(const std::string& indent, const DefinitionItems& items, std::string& out) {
  for (const auto& [key, value] : items) out += indent + key + "=" + DumpValue(value) + "\n";
}

inline void DumpList(const std::string& title, const std::string& indent,
                     const DefinitionItemList& list, std::string& out) {
  // The index in the title makes the order of the records part of the comparison; an empty list
  // writes no line.
  for (size_t i = 0; i < list.size(); ++i) {
    out += indent + title + "[" + std::to_string(i) + "]\n";
    DumpItems(indent + "  ", list[i], out);
  }
}

inline void DumpNames(const std::string& title, const std::string& indent,
                      const DefinitionNameList& names, std::string& out) {
  // Without names the title is left out too. Names A and B under NOTNULL give "NOTNULL [A|B]".
  if (names.empty()) return;
  out += indent + title + " [";
  for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : "|") + names[i];
  out += "]\n";
}

inline void DumpInterfaces(const std::string& title, const RequestDefinition::InterfaceMap& map,
                           std::string& out) {
  // The pointers are followed unchecked, so the map must hold no null definition.
  for (const auto& [id, definition] : map) {
    out += title + " " + id + "\n";
    out += "  ITEMS\n";
    DumpItems("    ", definition->m_mapItems, out);
    DumpNames("NOTNULL", "  ", definition->m_vecNotNull, out);
    DumpNames("UNIQUE", "  ", definition->m_vecUnique, out);
    DumpNames("INVISIBLEFLD", "  ", definition->m_vecInvisibleFld, out);
    DumpList("TRANSFORM", "  ", definition->m_vecTransformDef, out);
    for (const auto& [field, entry] : definition->m_mapFldDef) {
      out += "  FLDDEF " + field + "\n";
      DumpItems("    ", entry, out);
    }
    DumpList("DEFAULT", "  ", definition->m_vecDefaultValueDef, out);
    DumpList("CHECK", "  ", definition->m_vecValueCheckDef, out);
  }
}

// The three headings are written even over empty maps, while empty lists and interface maps leave
// no trace.
inline std::string DumpDefinition(const RequestDefinition& definition) {
  std::string out = "REQUEST\n";
  DumpItems("  ", definition.m_mapRequest, out);
  out += "RESUME\n";
  DumpItems("  ", definition.m_mapResume, out);
  out += "NEXT_REQUEST\n";
  DumpItems("  ", definition.m_mapNextRequest, out);
  DumpList("IN", "", definition.m_vecInterfaceIn, out);
  DumpList("OUT", "", definition.m_vecInterfaceOut, out);
  DumpInterfaces("INTERFACE_IN", definition.m_mapInterfaceIn, out);
  DumpInterfaces("INTERFACE_OUT", definition.m_mapInterfaceOut, out);
  return out;
}

}  // namespace definition_test
