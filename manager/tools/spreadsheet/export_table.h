// ExportTableToExcel: writes a table of texts into the first worksheet of a workbook saved as an
// .xlsx file (xlsx_workbook.h), laid out as the spreadsheet export always did: an optional block
// of summary fields above the table, one empty row between them, and column formats that make a
// column of amounts right-aligned numbers "#,##0.00" and every other column text.
//
// Layout record (a missing key reads empty):
//   "TITLE"              the document's title;
//   "_logo"              the path of a picture (PNG, JPEG, GIF or BMP) placed at the sheet's
//                        top left corner at its own size; the summary then starts on row 5 and
//                        the table below it (on row 6 without a summary);
//   "#ColumnType"        "2=C,3=T": column (from 1) "=" type, items trimmed, items without "="
//                        ignored; type "C" is an amount, anything else text;
//   "#SmryFields"        "label|key|type,...": fields split at "," and "|" with empty pieces
//                        dropped and nothing trimmed; the value is the record's value of key;
//                        a field of fewer than two pieces writes nothing but still counts;
//   "#SmryFiledsPerRow"  fields per row (the key is spelled so); not a number or below 1: 3.
// Table row r goes to sheet row r + offset, where offset is the row after the last summary row
// when the summary has fields, else the picture's rows (5) or 0. Column formats apply to every
// table row but the first (the captions).
//
// The file is written whole through the file-system seam, atomically. Over an existing workbook
// only its first worksheet is replaced and its other sheets are kept (workbook_keeping.h); an
// existing file that is not such a workbook, or that cannot take the sheet, is replaced only when
// the caller's question says so. Failures raise TException and write nothing: a workbook password
// (a password-protected file cannot be written, so none is written unprotected), a picture that
// cannot be read or is of no known kind, an existing file that cannot be read, kept or replaced,
// a file that cannot be written. Any thread; no shared state.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/qv_string_vector.h"
#include "manager/tools/spreadsheet/xlsx_workbook.h"
#include "qvplatform/file_system.h"

namespace manager {

// The sheet a table and its layout record make (the picture read through fs).
XlsxWorkbook LayOutTable(const QVStringVector2D& table, const QVProperty& layout,
                         platform::FileSystem& fs = platform::DefaultFileSystem());

// Asked with the path before an existing file whose other sheets cannot be kept is replaced
// whole; true replaces it.
using ReplaceQuestion = std::function<bool(const std::string& path)>;

// Without a question an existing file that cannot be kept is not replaced (TException).
void ExportTableToExcel(const std::string& path, const QVStringVector2D& table,
                        const std::string& password, const QVProperty& layout,
                        platform::FileSystem& fs = platform::DefaultFileSystem());

// What a list view hands to the export: its column captions and its rows of texts.
class ExportableTable {
 public:
  virtual ~ExportableTable() = default;
  virtual std::vector<std::string> ColumnCaptions() const = 0;
  virtual size_t RowCount() const = 0;
  virtual std::vector<std::string> RowTexts(size_t row) const = 0;
};

// Saves a list as a spreadsheet: the captions as the first row, then the rows; no password and
// no layout. False when the file was not replaced because the question said no.
bool ExportListToExcel(const ExportableTable& list, const std::string& path,
                       const ReplaceQuestion& replace,
                       platform::FileSystem& fs = platform::DefaultFileSystem());

}  // namespace manager
