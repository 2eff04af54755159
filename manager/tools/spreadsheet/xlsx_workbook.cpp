/*
 * Turns the cells, title and picture collected in an XlsxWorkbook into the bytes of an .xlsx file
 * with libxlsxwriter. Write lets the library produce a scratch file, reads it back and deletes it;
 * an empty string stands for failure. Amount cells pass through AmountNumber, which decides
 * whether a text can be stored as a number.
 */
#include "manager/tools/spreadsheet/xlsx_workbook.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <charconv>
#include <ctime>

#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "qvplatform/text_convert.h"

namespace manager {
namespace {

// Texts are held in the ANSI code page, while the library expects UTF-8.
std::string Utf8(const std::string& text) {
  return platform::ConvertText(text, platform::kCodePageAcp, platform::kCodePageUtf8);
}

// The built-in number format "@" (text).
constexpr uint8_t kTextFormatIndex = 49;

// The formats of CellFormat in one workbook.
struct Formats {
  // The workbook owns the formats and frees them when it is closed, so these pointers must not be
  // used after that.
  explicit Formats(lxw_workbook* book)
      : text(workbook_add_format(book)),
        amount(workbook_add_format(book)),
        bold(workbook_add_format(book)) {
    format_set_num_format_index(text, kTextFormatIndex);
    format_set_num_format(amount, "#,##0.00");
    format_set_align(amount, LXW_ALIGN_RIGHT);
    format_set_bold(bold);
  }
  lxw_format* Of(CellFormat format) const {
    switch (format) {
      case CellFormat::kText:
        return text;
      case CellFormat::kAmount:
        return amount;
      case CellFormat::kBold:
        return bold;
      case CellFormat::kGeneral:
        break;
    }
    // A null format is the library's default cell format.
    return nullptr;
  }
  lxw_format* text;
  lxw_format* amount;
  lxw_format* bold;
};

// A private scratch file for the library, which writes workbooks to files only.
std::string ScratchPath() {
  std::string folder;
  if (!platform::UserTempFolder(&folder).ok()) return std::string();
  // The process id separates running programs, and the atomic counter separates calls on different
  // threads of one program.
  static std::atomic<uint64_t> counter{0};
  return folder + "workbook-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + ".xlsx";
}

}  // namespace

std::string ColumnName(uint32_t column) {
  std::string name;
  // The digits run from 1 to 26 with no zero, hence the "- 1" in both steps. Column 28 gives 27 %
  // 26 = 1, "B", then 27 / 26 = 1 gives "A", so "AB"; 26 gives "Z" and 0 an empty name.
  while (column > 0) {
    const uint32_t digit = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  return name;
}

// Empty when the text is not a plain amount. "1,234.50" gives "1234.50", "+.5" gives "0.5", "-.5"
// gives "-0.5" and "5." gives "5". Commas are dropped between the first digit and the point
// without checking groups of three; a comma elsewhere, a second point or a blank rejects the text.
std::string AmountNumber(const std::string& text) {
  std::string number;
  bool digits = false;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      number += c;
    } else if (c == ',' && digits && !point) {
      continue;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else if ((c == '-' || c == '+') && i == 0) {
      if (c == '-') number += c;
    } else {
      return std::string();
    }
  }
  if (!digits) return std::string();
  // A bare point at either end is not part of a stored number.
  if (number.back() == '.') number.pop_back();
  const size_t dot = number.find('.');
  if (dot == 0 || (dot == 1 && number[0] == '-')) number.insert(dot, "0");
  return number;
}

// Format and text are separate fields of one cell, so SetFormat and SetText may be called in
// either order.
void XlsxWorkbook::SetFormat(uint32_t row, uint32_t column, CellFormat format) {
  cells_[{row, column}].format = format;
}

void XlsxWorkbook::SetText(uint32_t row, uint32_t column, const std::string& text) {
  Cell& cell = cells_[{row, column}];
  cell.hasText = true;
  cell.text = text;
}

std::string XlsxWorkbook::Write(const LocalStamp& stamp) const {
  const std::string path = ScratchPath();
  if (path.empty()) return std::string();
  std::string folder;
  static_cast<void>(platform::UserTempFolder(&folder));
  lxw_workbook_options options = {};
  options.tmpdir = folder.data();
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (book == nullptr) return std::string();
  // Errors are gathered here instead of returning early, because workbook_close must still run to
  // free the book.
  bool written = true;
  {
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const Formats formats(book);
    const std::string title = Utf8(title_);
    lxw_doc_properties properties = {};
    properties.title = const_cast<char*>(title.c_str());
    std::tm local = {};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The -1 in
    // tm_isdst lets mktime work out daylight saving itself.
    local.tm_year = stamp.year - 1900;
    local.tm_mon = stamp.month - 1;
    local.tm_mday = stamp.day;
    local.tm_hour = stamp.hour;
    local.tm_min = stamp.minute;
    local.tm_sec = stamp.second;
    local.tm_isdst = -1;
    properties.created = std::mktime(&local);
    written = workbook_set_properties(book, &properties) == LXW_NO_ERROR;
    if (!picture_.empty()) {
      written = written && worksheet_insert_image_buffer(
                               sheet, 0, 0, reinterpret_cast<const unsigned char*>(picture_.data()),
                               picture_.size()) == LXW_NO_ERROR;
    }
    for (const auto& [place, cell] : cells_) {
      // Places count from 1 and the library from 0, so a row or column of 0 would wrap round.
      const lxw_row_t row = place.first - 1;
      const lxw_col_t column = static_cast<lxw_col_t>(place.second - 1);
      lxw_format* format = formats.Of(cell.format);
      const std::string number =
          cell.format == CellFormat::kAmount ? AmountNumber(cell.text) : std::string();
      double value = 0;
      lxw_error error = LXW_NO_ERROR;
      // An amount that is no number falls through and is written as text. from_chars reads "." as
      // the decimal point whatever the locale.
      if (!number.empty() &&
          std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc()) {
        error = worksheet_write_number(sheet, row, column, value, format);
      } else if (cell.hasText && !cell.text.empty()) {
        error = worksheet_write_string(sheet, row, column, Utf8(cell.text).c_str(), format);
      } else if (format != nullptr) {
        // Keeps the format of a cell without text; with the general format such a cell is not
        // written.
        error = worksheet_write_blank(sheet, row, column, format);
      }
      written = written && error == LXW_NO_ERROR;
    }
  }
  // Closing writes the file (and frees the workbook in every case).
  written = workbook_close(book) == LXW_NO_ERROR && written;
  std::string bytes;
  if (written && !platform::DefaultFileSystem().ReadFile(path, &bytes).ok()) bytes.clear();
  static_cast<void>(platform::DefaultFileSystem().DeleteFile(path));
  return written ? bytes : std::string();
}

}  // namespace manager
