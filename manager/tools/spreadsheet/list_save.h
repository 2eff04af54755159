// The list views' save command: the operator chooses an .xlsx file (the dialog starts in the
// user's documents folder), the list is written there as a workbook (its column captions first,
// export_table.h) and the workbook is then opened with the desktop's opener, as the spreadsheet
// application used to be left open and visible. Over an existing workbook its other sheets are
// kept; a file that cannot be kept is replaced only when the operator says OK to the question
// SDKM281. A failure shows its text in an error box and opens nothing; a workbook the desktop
// cannot open is named in an error box (SDKM282).
//
// Threads: the form's thread.
#pragma once

#include <cstdint>
#include <string>

#include "manager/tools/spreadsheet/export_table.h"

namespace manager {

// The save dialog's filter and default extension.
inline constexpr char kWorkbookFilter[] = "Excel (*.xlsx)|*.xlsx";
inline constexpr char kWorkbookExtension[] = "xlsx";

// Asks for the file (owner: the form's window), writes and opens it; the path written, or empty
// when the dialog or the question was cancelled or the export failed.
std::string SaveListAsWorkbook(const ExportableTable& list, uint64_t owner);

}  // namespace manager
