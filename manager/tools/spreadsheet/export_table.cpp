/*
 * Turns a table of texts and a layout record into a workbook and writes it to a path. LayOutTable
 * stacks an optional picture, the summary fields and the table, each part pushing down the row
 * where the next begins. SaveWorkbook makes the bytes in memory, joins them with the other sheets
 * of a workbook already at the path, and writes only at the end, so an earlier failure leaves the
 * existing file untouched. Both export functions end there; they differ in where the table comes
 * from and whether the caller can be asked about replacing a file.
 */
#include "manager/tools/spreadsheet/export_table.h"

#include <algorithm>
#include <map>
#include <utility>

#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "manager/tools/spreadsheet/workbook_keeping.h"

namespace manager {
namespace {

constexpr uint32_t kPictureRows = 5;
constexpr int kDefaultFieldsPerRow = 3;
constexpr uint32_t kBlockRows = 100;
constexpr char kAmountType[] = "C";

// Anything but exactly "C", an empty type included, is formatted as text.
CellFormat FormatOfType(const std::string& type) {
  return type == kAmountType ? CellFormat::kAmount : CellFormat::kText;
}

// Reads items such as "3=C, 5=X" into {3: "C", 5: "X"}. Items without "=" or with a column below 1
// are skipped, and a column named twice keeps its last type.
std::map<uint32_t, std::string> ColumnTypes(const QVString& text) {
  std::map<uint32_t, std::string> types;
  for (const QVString& raw : text.Split(",", false)) {
    const std::string item = raw.Trim();
    const size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    const int column = QVString(item.substr(0, equals)).ToInt();
    if (column > 0) types[static_cast<uint32_t>(column)] = item.substr(equals + 1);
  }
  return types;
}

// Writes the summary fields from startRow on; returns the table's offset.
uint32_t LayOutSummary(XlsxWorkbook& book, QVProperty& layout, uint32_t startRow) {
  const QVStringVector fields = layout["#SmryFields"].Split(",", false);
  if (fields.empty()) return startRow;
  int perRow = layout["#SmryFiledsPerRow"].ToInt();
  if (perRow < 1) perRow = kDefaultFieldsPerRow;
  // Rows are counted from 1: a summary without a picture starts on the first row.
  uint32_t row = std::max<uint32_t>(startRow, 1);
  uint32_t column = 1;
  for (const QVString& field : fields) {
    const QVStringVector pieces = field.Split("|", false);
    // A field is a caption, the layout key of its value and an optional type. One with fewer than
    // two pieces is skipped and takes up no cells.
    if (pieces.size() < 2) continue;
    // Each field fills two columns. With three fields a row, the fourth arrives at column 7, past
    // 6, and moves to the next row. Testing before writing keeps a full last row from adding an
    // empty one.
    if (column > 2u * static_cast<uint32_t>(perRow)) {
      ++row;
      column = 1;
    }
    book.SetText(row, column, pieces[0]);
    book.SetFormat(row, column, CellFormat::kBold);
    book.SetFormat(row, column + 1, FormatOfType(pieces.size() > 2 ? pieces[2] : QVString()));
    book.SetText(row, column + 1, layout[pieces[1]]);
    column += 2;
  }
  // The offset is added to table rows counted from 1, so one blank row separates the two parts: a
  // summary ending on row 1 returns 2, and the table starts on row 3.
  return row + 1;
}

}  // namespace

XlsxWorkbook LayOutTable(const QVStringVector2D& table, const QVProperty& layoutRecord,
                         platform::FileSystem& fs) {
  // LayOutSummary takes a record it may change, so it works on a copy and the caller's stays as it
  // is.
  QVProperty layout = layoutRecord;
  XlsxWorkbook book;
  book.SetTitle(layout["TITLE"]);
  const std::string logo = layout["_logo"];
  if (!logo.empty()) {
    std::string picture;
    PictureInfo info;
    if (!fs.ReadFile(logo, &picture).ok() || !ReadPictureInfo(picture, &info)) {
      throw TException("The picture " + logo + " cannot be inserted.");
    }
    book.SetPicture(std::move(picture), info);
  }
  const uint32_t startRow = logo.empty() ? 0 : kPictureRows;
  const uint32_t offset = LayOutSummary(book, layout, startRow);
  const std::map<uint32_t, std::string> types = ColumnTypes(layout["#ColumnType"]);

  const uint32_t rows = static_cast<uint32_t>(table.size());
  size_t width = 0;
  // The rows go in blocks of 100: 250 rows make 1-100, 101-200 and 201-250. The width is the
  // widest row met so far and carries over to later blocks, so shorter rows also get formats for
  // their missing cells, while a wider row further down does not reach back to earlier blocks.
  for (uint32_t first = 1; first <= rows; first += kBlockRows) {
    const uint32_t last = std::min(first + kBlockRows - 1, rows);
    for (uint32_t r = first; r <= last; ++r) width = std::max(width, table[r - 1].size());
    for (uint32_t c = 1; c <= width; ++c) {
      const auto type = types.find(c);
      const CellFormat format = FormatOfType(type == types.end() ? std::string() : type->second);
      // The first row holds the captions and keeps the general format.
      for (uint32_t r = first == 1 ? 2 : first; r <= last; ++r) {
        book.SetFormat(r + offset, c, format);
      }
    }
    for (uint32_t r = first; r <= last; ++r) {
      const QVStringVector& row = table[r - 1];
      for (uint32_t c = 1; c <= row.size(); ++c) book.SetText(r + offset, c, row[c - 1]);
    }
  }
  return book;
}

namespace {

// Writes the workbook's bytes to path, keeping the other sheets of a workbook there; false when
// an existing file that could not be kept was left as it was because replace said no.
bool SaveWorkbook(const std::string& path, const QVStringVector2D& table,
                  const std::string& password, const QVProperty& layout,
                  const ReplaceQuestion& replace, platform::FileSystem& fs) {
  if (!password.empty()) {
    throw TException("A workbook cannot be protected with a password; nothing was saved.");
  }
  // One stamp serves both the new workbook and the merged one, so the two steps cannot differ in
  // time.
  const LocalStamp stamp = ToLocalStamp(LogClock::now());
  std::string bytes = LayOutTable(table, layout, fs).Write(stamp);
  if (bytes.empty()) throw TException("The workbook could not be made.");
  if (fs.Exists(path)) {
    std::string existing;
    const platform::FsStatus read = fs.ReadFile(path, &existing);
    if (!read.ok()) throw TException(read.error());
    std::string kept;
    // The merged result goes to its own string, so after a failed merge the bytes still hold the
    // new workbook alone, which is what gets written if replace agrees.
    if (KeepOtherSheets(existing, bytes, stamp, &kept)) {
      bytes = std::move(kept);
    } else if (!replace) {
      throw TException("The file " + path +
                       " is not a workbook whose other sheets can be kept; it was not replaced.");
    } else if (!replace(path)) {
      return false;
    }
  }
  const platform::FsStatus written = fs.WriteFile(path, bytes);
  if (!written.ok()) throw TException(written.error());
  return true;
}

}  // namespace

void ExportTableToExcel(const std::string& path, const QVStringVector2D& table,
                        const std::string& password, const QVProperty& layout,
                        platform::FileSystem& fs) {
  // With an empty question, a file that cannot be kept raises an exception, so the false result
  // cannot occur here and needs no check.
  SaveWorkbook(path, table, password, layout, ReplaceQuestion(), fs);
}

bool ExportListToExcel(const ExportableTable& list, const std::string& path,
                       const ReplaceQuestion& replace, platform::FileSystem& fs) {
  QVStringVector2D table;
  // The captions go in first because LayOutTable treats the first row as the caption row.
  const auto addRow = [&table](const std::vector<std::string>& texts) {
    QVStringVector row;
    for (const std::string& text : texts) row.push_back(text);
    table.push_back(row);
  };
  addRow(list.ColumnCaptions());
  for (size_t i = 0; i < list.RowCount(); ++i) addRow(list.RowTexts(i));
  return SaveWorkbook(path, table, std::string(), QVProperty(), replace, fs);
}

}  // namespace manager
