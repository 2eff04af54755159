/*
 * Scans an interface's entries in order for a key; the result does not tell an absent section from
 * an empty value.
 */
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

}  // namespace qvcom
