// Reading one host field-definition file (FLDDEF.INI, SVRFLDDEF.INI of the property folder) for
// the reply completion of TQVCom::Comm. The files are stored enciphered in the crypto library's
// stream format and read through the module's crypto binding g_QVCrypt.
//
// This is the one seam between the QVCom binding and the system parameter tables: when the module
// has its tables object (g_SysProperty), the tables' own loader reads the file, which also drops
// the local list of downloaded files so that a damaged file is fetched again.
#pragma once

#include <string>

class TIni;

// Fills ini with the deciphered file. TException naming QVFR040 and the path when the module has
// no crypto binding or the file cannot be read or deciphered; ini is then empty.
void LoadFieldDefinitionFile(const std::string& path, TIni& ini);
