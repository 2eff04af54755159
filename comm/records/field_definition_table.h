// The seam through which fixed-width packages read the host's field definitions (the thread's
// table joined from the host's flddef.ini and svrflddef.ini). Each section is an interface (for
// example "NTUSRLGNZ"): its first entry is "PkgLen", the record length in decimal, and every
// further entry a field, key the field name and value its definition (field_definition.h).
//
// A package borrows the table: the table must outlive the package and stay unchanged while the
// package is in use (one thread uses both).
#pragma once

#include <map>
#include <string>

#include "framework/config/t_ini.h"

namespace qvcom {

class FieldDefinitionTable {
 public:
  virtual ~FieldDefinitionTable() = default;
  // The entries of the interface's section in order, or null when the table has none.
  virtual const TIni::EntryList* Section(const std::string& interfaceName) const = 0;

  // The value of the first entry named key in the section; empty when there is none.
  std::string Value(const std::string& interfaceName, const std::string& key) const;
};

// The table held as a copy of a TIni.
class IniFieldDefinitionTable : public FieldDefinitionTable {
 public:
  explicit IniFieldDefinitionTable(const TIni& table);
  const TIni::EntryList* Section(const std::string& interfaceName) const override;

 private:
  std::map<std::string, TIni::EntryList> sections_;
};

}  // namespace qvcom
