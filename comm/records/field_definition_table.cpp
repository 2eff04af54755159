#include "comm/records/field_definition_table.h"

namespace qvcom {

std::string FieldDefinitionTable::Value(const std::string& interfaceName,
                                        const std::string& key) const {
  if (const TIni::EntryList* entries = Section(interfaceName)) {
    for (const TIni::Entry& entry : *entries) {
      if (entry.first == key) return entry.second;
    }
  }
  return std::string();
}

IniFieldDefinitionTable::IniFieldDefinitionTable(const TIni& table) {
  TIni copy(table);  // GetSection is not const
  for (const std::string& name : copy.ListSection()) sections_[name] = copy.GetSection(name);
}

const TIni::EntryList* IniFieldDefinitionTable::Section(const std::string& interfaceName) const {
  const auto found = sections_.find(interfaceName);
  return found == sections_.end() ? nullptr : &found->second;
}

}  // namespace qvcom
