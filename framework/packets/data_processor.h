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
//
// The definitions applied to data (data_processor_filters.cpp, data_processor_format_check.cpp):
// - Filter cuts records down to the fields of a format of section "20" whose values are not
//   blank (blanks, 0x20, trimmed for the test only; kept values unchanged);
// - ProcessBuf and ProcessLine do the same on delimited text (lines separated by CR LF, items
//   name "=" value separated by " ;"), line by line;
// - CheckFormat checks a text of records against a format of any section and reports the first
//   fault of every record as a message of the ids QVFR017 to QVFR035;
// - IsBankName, IsSAL_ACC and IsDistrict are the value tests of CheckFormat's rules.
// None of them changes the definitions. Lengths are byte counts (a double-byte character counts
// two).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"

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

  using Record = std::map<std::string, std::string>;
  using FormatFields = std::map<std::string, FldDef>;

  // Removes from the record (from every record of the list) each field that the format of
  // section "20" does not define and each field whose value is blank. False, nothing changed,
  // when the format is not defined there, or, for the lists, when the list is empty.
  bool Filter(Record& record, const std::string& format) const;
  bool Filter(QVProperty& record, const std::string& format) const;
  bool Filter(std::vector<Record>& records, const std::string& format) const;
  bool Filter(QVPropertyVector& records, const std::string& format) const;

  // Every line of text (split at CR LF) through ProcessLine with the fields of the format of
  // section "20", joined again by CR LF into out (a line feed inside a line written as its
  // marker). The length of out; -1, out unchanged, for an undefined format or an empty text.
  int ProcessBuf(const std::string& text, std::string& out, const std::string& format) const;
  // Rewrites the line to its items whose name (at most its first 9 bytes, blanks included) is a
  // key of fields and whose value holds a byte other than a blank, joined by " ;", with a final
  // " ;" when the line had one and an item was kept; the empty line when none is kept. An empty
  // line and a line beginning with "#" stay unchanged. The rebuilt line is written into the
  // caller's work buffer (allocated with new[]), which is replaced by one of exactly the line's
  // length + 1 bytes when it holds fewer; buffer and size are updated then. Always true.
  bool ProcessLine(std::string& line, const FormatFields& fields, char*& buffer, int& size) const;

  // The text of a message: a message id with its parameters after "  ;", separated by " ;";
  // plain gives the message alone, otherwise the id and ": " come first.
  using MessageLocalizer = std::function<std::string(const std::string& text, bool plain)>;
  // The message catalogue's text in the current charset (resources/message_texts.h).
  static std::string CatalogueMessage(const std::string& text, bool plain);

  // Checks the records of text (lines separated by CR LF; a first line beginning with "#" is a
  // header, not checked; a final line break makes no record) against the format of the section:
  // one entry appended to errors per record, the empty text or the message of the record's first
  // fault (fields in byte order of their names), and true when no record has one. An empty text
  // is true and appends nothing; an undefined format appends one QVFR017 message and is false.
  bool CheckFormat(const std::string& text, const std::string& format,
                   std::vector<std::string>& errors, int section,
                   const MessageLocalizer& localize = CatalogueMessage) const;

  // Whether the value holds, anywhere, one of the words of bank and institution names (GBK and
  // BIG5 forms).
  static bool IsBankName(const std::string& value);
  // Whether the value is exactly 12, 14 or 16 bytes long.
  static bool IsSAL_ACC(const std::string& value);
  // Whether the whole value is one of the four municipalities' names (GBK or BIG5 bytes).
  static bool IsDistrict(const std::string& value);

 private:
  void ImportSection(const std::string& section, const std::map<std::string, std::string>& pairs);
  // The fields of the format in the section; null when it is not defined there.
  const FormatFields* FindFormat(const std::string& section, const std::string& format) const;

  // section -> format -> field -> definition
  std::map<std::string, std::map<std::string, FormatFields>> formats;
  // section "20": format -> field names in definition order
  std::map<std::string, std::vector<std::string>> fieldNames;
  std::map<std::string, std::string> dbfFields;
};
