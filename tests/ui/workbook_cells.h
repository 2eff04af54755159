// The cells of a workbook's first sheet as the operator's spreadsheet program would show them:
// rows of texts (inline or shared strings, numbers as written), converted from the workbook's
// UTF-8 into the program's code page so that they compare with the list view's texts.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "manager/tools/zip/memory_zip.h"
#include "qvplatform/text_convert.h"

namespace ui_test {

// "B3" -> column 2 (from 1).
inline size_t CellColumn(const std::string& reference) {
  size_t column = 0;
  for (char c : reference) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<size_t>(c - 'A' + 1);
  }
  return column;
}

inline std::vector<std::vector<std::string>> WorkbookCells(const std::string& bytes) {
  std::vector<manager::ZipEntry> entries;
  if (!manager::ReadZipEntries(bytes, &entries)) return {};
  std::map<std::string, std::string> parts;
  for (const auto& entry : entries) parts[entry.name] = entry.content;
  std::vector<std::string> shared;
  pugi::xml_document strings;
  if (strings.load_string(parts["xl/sharedStrings.xml"].c_str())) {
    for (const auto& item : strings.child("sst").children("si")) {
      std::string text;
      for (const auto& piece : item.select_nodes(".//t")) text += piece.node().text().get();
      shared.push_back(text);
    }
  }
  pugi::xml_document sheet;
  if (!sheet.load_string(parts["xl/worksheets/sheet1.xml"].c_str())) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : sheet.child("worksheet").child("sheetData").children("row")) {
    std::vector<std::string> cells;
    for (const auto& cell : row.children("c")) {
      const std::string type = cell.attribute("t").value();
      std::string text = type == "inlineStr" ? cell.child("is").child("t").text().get()
                                             : cell.child("v").text().get();
      if (type == "s") text = shared.at(static_cast<size_t>(std::stoul(text)));
      const size_t column = CellColumn(cell.attribute("r").value());
      if (column == 0) continue;
      if (cells.size() < column) cells.resize(column);
      cells[column - 1] =
          platform::ConvertText(text, platform::kCodePageUtf8, platform::kCodePageAcp);
    }
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace ui_test
