// Reading one host field-definition file (FLDDEF.INI, SVRFLDDEF.INI of the property folder) for
// the reply completion of TQVCom::Comm. The files are stored enciphered in the crypto library's
// stream format and read through the module's crypto binding g_QVCrypt.
//
// This is the one seam between the QVCom binding and the system parameter tables: the module
// installs the tables' reader at its start (framework/system/framework_seams.h), and while the
// module has its tables object (g_SysProperty) that reader reads the file, which also drops the
// local list of downloaded files so that a damaged file is fetched again.
//
// Threads: installation is atomic; the reader is called from the threads that call the host, so
// it must be thread-safe.
#pragma once

#include <string>

class TIni;

// Fills ini with the deciphered file: through the installed reader when it takes the file, else
// through the crypto binding. From the crypto binding, TException naming QVFR040 and the path when
// the module has no binding or the file cannot be read or deciphered; ini is then empty.
void LoadFieldDefinitionFile(const std::string& path, TIni& ini);

// The system parameter tables' reader: false, with ini untouched, when the module has no tables
// object now; otherwise it fills ini or raises the tables' TException, and gives true.
using FieldDefinitionFileReader = bool (*)(const std::string& path, TIni& ini);
// Installs the reader (nullptr removes it) and returns the previous one.
FieldDefinitionFileReader SetFieldDefinitionFileReader(FieldDefinitionFileReader reader);
