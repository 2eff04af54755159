// CHostPkgOpr: one fixed-width host package (package_layout.h), the form in which the host's
// record-oriented transactions travel, log-in included. A request package is built from field
// values and a reply package read back into field values, both driven by the field-definition
// table (field_definition_table.h, field_definition.h, field_rules.h).
//
// The package holds the 203 header bytes, per interface name its list of records (texts of the
// interface's record length) and the reply's error code. Every failure is a TException with a
// message of record_messages.h, and a failing call leaves the package as it was. A reply whose
// return code is not "SUC0000" is parsed completely; its error surfaces only through CheckError.
//
// The package borrows the field-definition table (see there). One thread at a time.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "comm/records/field_definition_table.h"

namespace qvcom {

// What a request's header says about the request and the application that sends it.
struct RequestHeader {
  std::string interfaceName;
  std::string userNumber;          // USRNBR of the last log-in reply
  std::string dateTime;            // yyyymmddhhmmss
  std::string applicationName;     // InitCom's APPNAM
  std::string applicationVersion;  // InitCom's Version
};

class CHostPkgOpr {
 public:
  using FieldMap = std::map<std::string, std::string>;

  // A request package: the header filled, no records yet.
  CHostPkgOpr(const RequestHeader& header, const FieldDefinitionTable& definitions);
  // A reply package parsed from its text: QVCM141 (shorter than the header and the interface
  // count), QVCM142 (directory cut short), QVCM143 (an interface's records cut short, or a
  // record count times record length that no package can hold).
  CHostPkgOpr(const std::string& package, const FieldDefinitionTable& definitions);

  // Writes value into field of record index of interface: index may name an existing record or
  // the next one, which is then created as record-length blanks. "LGNPWD" and "NEWPWD" values
  // get the byte 0x0C in front. Fails with QVCM150 to QVCM156. Returns true.
  bool SetFieldValue(const std::string& interfaceName, const std::string& field,
                     const std::string& value, int index);
  // SetFieldValue for every field of the interface's section with the map's value (empty when
  // absent), Base64-decoded first when decode is set.
  void SetRecordFromMap(const FieldMap& values, const std::string& interfaceName, int index,
                        bool decode);
  // The package text; QVCM157 when a count or length outgrows its place.
  std::string Build();

  // The field's bytes as they are (raw), or read by the field's type. Fails with QVCM144 to
  // QVCM149 (and QVCM156).
  std::string GetFieldValue(const std::string& interfaceName, const std::string& field, int index,
                            bool raw) const;
  // Every field of the interface's section into values, non-empty values only: raw and
  // Base64-encoded when raw is set or the interface is "$FTPDTA$", else read by type.
  void GetRecordAsMap(FieldMap& values, const std::string& interfaceName, int index,
                      bool raw) const;

  // 0 when the package carries no error code; otherwise raises TException with message, or,
  // when message is empty, with the field ERRMSG of record 0 of "$ERRORMSG$".
  int CheckError(const std::string& message) const;
  const std::string& GetErrorCode() const { return errorCode_; }

  int RecordCount(const std::string& interfaceName) const;
  // The interfaces held, in ascending name order.
  std::vector<std::string> InterfaceNames() const;
  // Header byte 54 as a one-character text.
  std::string HeaderFlag() const;
  void Clear();

  // Puts every record of the request text (TIniPlus form) into the package: section by section,
  // record by record under increasing indexes. markers: the text's values carry CR and LF as
  // markers; base64: its values are Base64 text.
  void AddFromText(const std::string& text, bool markers, bool base64);
  // The reply as TIniPlus text: a section per interface with its records (GetRecordAsMap), and
  // the section "CLTDALCOD" with one record whose "DALCOD" is HeaderFlag.
  std::string ToText(bool base64) const;

  // Reads a record by the entries of a section (the first is the record length) into values:
  // QVCM158 when the record is longer than that length, a shorter one is padded with blanks.
  static void ParseRecord(const std::string& record, const TIni::EntryList& entries,
                          FieldMap& values);

 private:
  void ParseReply(const std::string& package);

  const FieldDefinitionTable& definitions_;
  std::string header_;
  std::map<std::string, std::vector<std::string>> records_;
  std::string errorCode_;
};

}  // namespace qvcom
