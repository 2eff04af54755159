// DataProcessor: the finance field definitions (the INI text of the system parameter FINANCEFMT),
// imported once and then only read. Sections name groups of formats; every pair of a section other
// than "DBF" defines one format: the key is the format name, the value its field items separated
// by " ;", each item seven parts separated by ":":
//
//   name:label:optional("Y"):kind:rule:minimum length:maximum length
//
// Kind and rule are stored upper-cased, the lengths read by StrUtil::ToInt; no part is trimmed and
// parts after the seventh are ignored. The section "DBF" is kept as plain key/value text. The
// section "20" also keeps each format's field names in definition order.
//
// Import failures raise TException "QVFR016": a section other than "DBF" without pairs, or an item
// with fewer than seven parts (empty items, such as the one after a final " ;", are skipped).
//
// After construction only ProcessDBFFormat changes the object. Read operations may run on several
// threads at once; replacing the object is the holder's concern.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FldDef {
  std::string label;      // display label, the parameter of the field's messages
  bool optional = false;  // may be left out; an empty value is then not checked
  std::string type;       // kind code, upper case ("N" digits, "C" any characters)
  std::string rule;       // content rule code, upper case, optionally "^" and another field
  int32_t minLen = 0;     // least length in bytes
  int32_t maxLen = 0;     // greatest length in bytes
};

class DataProcessor {
 public:
  explicit DataProcessor(const std::string& definitionText);
  ~DataProcessor() = default;
  DataProcessor(const DataProcessor&) = default;
  DataProcessor& operator=(const DataProcessor&) = default;

  // The format's field names of section "20" joined by "; "; empty text when it has none.
  std::string GetFieldNames(const std::string& format) const;
  // The value of key in the "DBF" section; empty text when absent.
  std::string GetDBFFields(const std::string& key) const;
  // The "DBF" pairs become a copy of pairs.
  void ProcessDBFFormat(const std::map<std::string, std::string>& pairs);
  // Section 20 only: names becomes the format's field names in definition order; false, names
  // untouched, for another section or an unknown format.
  bool GetFields(const std::string& format, int section, std::vector<std::string>& names) const;
  // Section 20 only: appends a copy of the definition of every field name of the format (defs is
  // not cleared); false for another section or an unknown format.
  bool GetFieldsDef(const std::string& format, int section, std::vector<FldDef>& defs) const;

 private:
  using FormatFields = std::map<std::string, FldDef>;
  void ImportSection(const std::string& section, const std::map<std::string, std::string>& pairs);

  // section -> format -> field -> definition
  std::map<std::string, std::map<std::string, FormatFields>> formats;
  // section "20": format -> field names in definition order
  std::map<std::string, std::vector<std::string>> fieldNames;
  std::map<std::string, std::string> dbfFields;
};
