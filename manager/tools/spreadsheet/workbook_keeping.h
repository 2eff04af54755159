// Saving a sheet into a workbook that exists already, keeping its other sheets: an .xlsx file is
// a ZIP package of XML parts, so the existing package's first worksheet part (the first sheet of
// the workbook's list whose relationship is a worksheet) is rewritten with the fresh workbook's
// sheet and every other part is kept as it was.
//
// The fresh sheet's texts become inline texts (the existing shared-string table stays as the
// other sheets use it) and its cell formats are added to the existing styles part. The replaced
// sheet's own relationships are dropped with it (its pictures, comments and tables then belong
// to no sheet), and so is the calculation chain, which the spreadsheet program rebuilds. A fresh
// sheet with relationships of its own (a picture) cannot be put into an existing package.
//
// No state; any thread.
#pragma once

#include <string>

#include "manager/core/logs/log_time.h"

namespace manager {

// Puts the first sheet of fresh (the bytes of a workbook written by XlsxWorkbook) into existing
// (the bytes of the file to be saved over); true with the package's bytes in merged, false when
// existing is not a workbook package that can be read or the sheet cannot be put into it.
// stamp: the time the package's entries are written with.
bool KeepOtherSheets(const std::string& existing, const std::string& fresh, const LocalStamp& stamp,
                     std::string* merged);

}  // namespace manager
