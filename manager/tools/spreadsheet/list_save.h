// The list views' save command: the operator chooses an .xlsx file, the list is written there as
// a workbook (its column captions first, export_table.h) and the workbook is then opened with the
// desktop's opener, as the spreadsheet application used to be left open and visible. A failure
// shows its text in an error box and opens nothing.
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
// when the dialog was cancelled or the export failed.
std::string SaveListAsWorkbook(const ExportableTable& list, uint64_t owner);

}  // namespace manager
