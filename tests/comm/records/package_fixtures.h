// Fixed-width packages written by hand from the package layout, and the field definitions they
// are read with.
#pragma once

#include <string>

#include "comm/records/field_definition_table.h"
#include "framework/config/t_ini.h"
#include "framework/text/code_page_text.h"

namespace comm_test {

// Field definitions from INI text.
inline qvcom::IniFieldDefinitionTable Definitions(const std::string& text) {
  TIni table;
  table.LoadFromStream(text);
  return qvcom::IniFieldDefinitionTable(table);
}

inline const char kLoginDefinitions[] =
    "[NTUSRLGNZ]\nPkgLen=20\nUSRNAM=0&8\nLGNPWD=8&10\n"
    "[ACCOUNTS]\nPkgLen=6\nACC=0&6N\n"
    "[$ERRORMSG$]\nPkgLen=30\nERRMSG=0&30L\n"
    "[$FTPDTA$]\nPkgLen=4\nDATA=0&4\n";

inline std::string Blanks(size_t count) { return std::string(count, ' '); }
inline std::string Field(const std::string& text, size_t width) {
  return text + Blanks(width - text.size());
}

// The 203 header bytes: interface, user number, date and time, return code, total length,
// application name and version, application kind; flag is byte 54.
inline std::string Header(const std::string& interfaceName, const std::string& returnCode,
                          const std::string& totalLength, char flag = 'N') {
  return Blanks(2) + "0203" + "NB" + Blanks(2) + Field(interfaceName, 43) + "N" + flag +
         Blanks(21) + Field("U0001", 26) + "20240102030405" + Blanks(10) + returnCode + Blanks(40) +
         totalLength + Blanks(3) + Field("QvSdk1.0.0", 18) + "D";
}

// Two interfaces in name order: ACCOUNTS with the records 42 and 7 (type N, 6 bytes), and
// NTUSRLGNZ with one 20-byte record, user name "alice" and the password "abc" behind 0x0C.
inline std::string LoginPackage(const std::string& returnCode = "SUC0000", char flag = 'N') {
  return Header("NTUSRLGN", returnCode, "00000277", flag) + "02" +  //
         "ACCOUNTS  " + "0002" + "000006" +                         //
         "NTUSRLGNZ " + "0001" + "000020" +                         //
         "000042" + "000007" +                                      //
         "alice   " +
         "\x0C"
         "abc      " +
         Blanks(2);
}

// A reply refused by the host: return code ERR0001 and the host's message in "$ERRORMSG$".
inline std::string RefusedReply() {
  return Header("NTUSRLGN", "ERR0001", "00000255") + "01" + "$ERRORMSG$" + "0001" + "000030" +
         Field("host says no", 30);
}

// QVCom's message in code page 936 from its UTF-8 form.
inline std::string Message(const std::string& utf8) { return Utf8ToGBK(utf8); }

}  // namespace comm_test
