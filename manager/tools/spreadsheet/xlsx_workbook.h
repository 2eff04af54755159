// The spreadsheet export's own automation object: a workbook of one worksheet held as cells and
// written as an Office Open XML workbook (.xlsx) by libxlsxwriter, with the document's title and,
// when it has one, the picture at the top left corner. Texts are converted from the program's
// 8-bit text by the active code page into the workbook's UTF-8; an amount cell whose text is a
// number is stored as that number. The library writes files only: the workbook is made in the
// user's private temporary folder, read back and removed.
//
// Plain object; one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "manager/core/logs/log_time.h"
#include "manager/tools/spreadsheet/picture_info.h"

namespace manager {

// The formats a cell can carry, as the workbook's styles define them.
enum class CellFormat : uint32_t {
  kGeneral = 0,
  kText = 1,    // number format "@": the value stays the text typed
  kAmount = 2,  // number format "#,##0.00", right-aligned: a number text becomes a number
  kBold = 3,    // a bold label
};

class XlsxWorkbook {
 public:
  // Rows and columns are counted from 1.
  void SetFormat(uint32_t row, uint32_t column, CellFormat format);
  void SetText(uint32_t row, uint32_t column, const std::string& text);
  void SetTitle(const std::string& title) { title_ = title; }
  // A picture placed at the sheet's top left corner at its own size (the picture file's bytes).
  void SetPicture(std::string bytes, const PictureInfo& info) {
    picture_ = std::move(bytes);
    pictureInfo_ = info;
  }

  // Empties the sheet (cells and formats); the title stays.
  void Clear() { cells_.clear(); }

  // The .xlsx file's bytes; stamp is the document's time of creation. Empty when the workbook
  // could not be made (a picture the library refuses among others).
  std::string Write(const LocalStamp& stamp) const;

 private:
  struct Cell {
    CellFormat format = CellFormat::kGeneral;
    bool hasText = false;
    std::string text;
  };
  // By (row, column), so that the sheet is written row by row and left to right.
  std::map<std::pair<uint32_t, uint32_t>, Cell> cells_;
  std::string title_;
  std::string picture_;
  PictureInfo pictureInfo_;
};

// "A" for column 1, "Z" for 26, "AA" for 27.
std::string ColumnName(uint32_t column);

// The value of an amount text as the workbook stores a number ("1,234.50" -> "1234.50"); empty
// when the text is not a number.
std::string AmountNumber(const std::string& text);

}  // namespace manager
