// The seam through which fixed-width packages read the host's field definitions (the thread's
// table joined from the host's flddef.ini and svrflddef.ini). Each section is an interface (for
// example "NTUSRLGNZ"): its first entry is "PkgLen", the record length in decimal, and every
// further entry a field, key the field name and value its definition (field_definition.h).
//
// A package borrows the table: the table must outlive the package and stay unchanged while the
// package is in use (one thread uses both).
#pragma once

#include <string>
#include <utility>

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
  explicit IniFieldDefinitionTable(TIni table) : table_(std::move(table)) {}
  const TIni::EntryList* Section(const std::string& interfaceName) const override {
    return table_.FindSection(interfaceName);
  }

 private:
  TIni table_;
};

// The table read in place from a TIni, which must outlive the view and stay unchanged while it is
// in use. A call reads the thread's definitions through it: a host's definitions hold an
// interface for every transaction, and a copy of them all for each request packed and each reply
// read is work in proportion to the whole table, not to the one interface the call uses.
class IniFieldDefinitionView : public FieldDefinitionTable {
 public:
  explicit IniFieldDefinitionView(const TIni& table) : table_(table) {}
  const TIni::EntryList* Section(const std::string& interfaceName) const override {
    return table_.FindSection(interfaceName);
  }

 private:
  const TIni& table_;
};

}  // namespace qvcom
