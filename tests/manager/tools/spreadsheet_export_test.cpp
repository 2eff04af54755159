// The spreadsheet export: the .xlsx package unzipped and its sheet read back (shared strings and
// summary, table and column formats, amounts stored as numbers, escaping, and the failures.
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>

#include "framework/types/t_exception.h"
#include "manager/core/logs/log_time.h"
#include "manager/tools/spreadsheet/export_table.h"
#include "manager/tools/spreadsheet/picture_info.h"
#include "manager/tools/zip/memory_zip.h"
#include "tools_fakes.h"
#include "tools_test_support.h"

namespace {

// One cell as the sheet stores it: its format ("" general, "text" for "@", "amount" for
// "#,##0.00" right-aligned, "bold"), its kind ("s" text, "n" number, "" none) and its value.
struct StoredCell {
  std::string format;
  std::string type;
  std::string text;
  bool operator==(const StoredCell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StoredCell& cell) {
  return out << "{" << cell.format << " " << cell.type << " '" << cell.text << "'}";
}

manager::LocalStamp Now() { return manager::ToLocalStamp(manager::LogClock::now()); }

// The parts of a workbook's bytes, by name.
std::map<std::string, std::string> PartsOf(const std::string& bytes) {
  std::vector<manager::ZipEntry> entries;
  EXPECT_TRUE(manager::ReadZipEntries(bytes, &entries));
  std::map<std::string, std::string> parts;
  for (const auto& entry : entries) parts[entry.name] = entry.content;
  return parts;
}

// The parts of the workbook file at path, by name.
std::map<std::string, std::string> WorkbookParts(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(platform::DefaultFileSystem().ReadFile(path, &bytes).ok());
  return PartsOf(bytes);
}

// The format names of the styles' cell formats, by index.
std::vector<std::string> CellFormats(const std::string& styles) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(styles.c_str()));
  const auto sheet = document.child("styleSheet");
  std::map<std::string, std::string> codes;
  for (const auto& format : sheet.child("numFmts").children("numFmt")) {
    codes[format.attribute("numFmtId").value()] = format.attribute("formatCode").value();
  }
  std::vector<bool> boldFonts;
  for (const auto& font : sheet.child("fonts").children("font")) {
    boldFonts.push_back(!font.child("b").empty());
  }
  std::vector<std::string> names;
  for (const auto& xf : sheet.child("cellXfs").children("xf")) {
    const std::string id = xf.attribute("numFmtId").value();
    const bool right =
        std::string(xf.child("alignment").attribute("horizontal").value()) == "right";
    const size_t font = xf.attribute("fontId").as_uint();
    std::string name;
    if (id == "49") name = "text";
    if (codes[id] == "#,##0.00" && right) name = "amount";
    if (font < boldFonts.size() && boldFonts[font]) name += "bold";
    names.push_back(name);
  }
  return names;
}

std::map<std::string, StoredCell> SheetCells(std::map<std::string, std::string>& parts) {
  const std::vector<std::string> formats = CellFormats(parts["xl/styles.xml"]);
  std::vector<std::string> shared;
  pugi::xml_document strings;
  if (strings.load_string(parts["xl/sharedStrings.xml"].c_str())) {
    for (const auto& item : strings.child("sst").children("si")) {
      shared.push_back(item.child("t").text().get());
    }
  }
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(parts["xl/worksheets/sheet1.xml"].c_str()));
  std::map<std::string, StoredCell> cells;
  for (const auto& row : document.child("worksheet").child("sheetData").children("row")) {
    for (const auto& cell : row.children("c")) {
      const std::string type = cell.attribute("t").value();
      const std::string value = cell.child("v").text().get();
      StoredCell stored;
      const size_t style = cell.attribute("s").as_uint();
      if (style < formats.size()) stored.format = formats[style];
      if (type == "s") {
        stored = {stored.format, "s", shared.at(std::stoul(value))};
      } else if (type == "inlineStr") {
        stored = {stored.format, "s", cell.child("is").child("t").text().get()};
      } else if (!cell.child("v").empty()) {
        stored = {stored.format, "n", value};
      }
      cells[cell.attribute("r").value()] = stored;
    }
  }
  return cells;
}

QVStringVector2D Table(const std::vector<std::vector<std::string>>& rows) {
  QVStringVector2D table;
  for (const auto& texts : rows) {
    QVStringVector row;
    for (const auto& text : texts) row.push_back(text);
    table.push_back(row);
  }
  return table;
}

QVProperty Layout(const std::map<std::string, std::string>& values) {
  QVProperty layout;
  for (const auto& [key, value] : values) layout[key] = value;
  return layout;
}

std::map<std::string, StoredCell> LaidOut(const QVStringVector2D& table, const QVProperty& layout) {
  std::map<std::string, std::string> parts =
      PartsOf(manager::LayOutTable(table, layout).Write(Now()));
  return SheetCells(parts);
}

TEST(SpreadsheetExportTest, TheFileIsAWholeWorkbookPackage) {
  tools_test::ToolsEnvironment env;
  const std::string path = env.installation().NewFolder("out") + "list.xlsx";
  // "账户" in code page 936 as title and cell.
  const std::string account = "\xD5\xCB\xBB\xA7";
  manager::ExportTableToExcel(path, Table({{account, "Amount"}, {"001", "5"}}), "",
                              Layout({{"TITLE", account}}));
  std::map<std::string, std::string> parts = WorkbookParts(path);
  for (const char* name :
       {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "xl/workbook.xml",
        "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
    ASSERT_EQ(parts.count(name), 1u) << name;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(parts[name].c_str())) << name;
  }
  const std::string utf8Account = "\xE8\xB4\xA6\xE6\x88\xB7";
  EXPECT_NE(parts["docProps/core.xml"].find("<dc:title>" + utf8Account + "</dc:title>"),
            std::string::npos);
  EXPECT_NE(parts["xl/workbook.xml"].find("r:id=\"rId1\""), std::string::npos);
  EXPECT_NE(parts["xl/styles.xml"].find("numFmtId=\"49\""), std::string::npos);
  const auto cells = SheetCells(parts);
  EXPECT_EQ(cells.at("A1"), (StoredCell{"", "s", utf8Account}));
  EXPECT_EQ(cells.at("A2"), (StoredCell{"text", "s", "001"}));
}

TEST(SpreadsheetExportTest, ColumnTypesFormatEveryRowButTheCaptions) {
  const auto cells = LaidOut(Table({{"Account", "Amount", "Note"},
                                    {"001", "1,234.50", "x", "extra"},
                                    {"002", "n/a"},
                                    {"003", "-.5"}}),
                             Layout({{"#ColumnType", " 2=C , 3 = T,junk,0=C"}}));
  const std::map<std::string, StoredCell> expected = {
      {"A1", {"", "s", "Account"}},      {"B1", {"", "s", "Amount"}},
      {"C1", {"", "s", "Note"}},         {"A2", {"text", "s", "001"}},
      {"B2", {"amount", "n", "1234.5"}}, {"C2", {"text", "s", "x"}},
      {"D2", {"text", "s", "extra"}},    {"A3", {"text", "s", "002"}},
      {"B3", {"amount", "s", "n/a"}},    {"C3", {"text", "", ""}},
      {"D3", {"text", "", ""}},          {"A4", {"text", "s", "003"}},
      {"B4", {"amount", "n", "-0.5"}},   {"C4", {"text", "", ""}},
      {"D4", {"text", "", ""}},
  };
  EXPECT_EQ(cells, expected);
}

TEST(SpreadsheetExportTest, BlocksOfAHundredRowsAreAsWideAsTheLongestRowSoFar) {
  std::vector<std::vector<std::string>> rows(250, std::vector<std::string>{"a"});
  rows[149] = {"a", "b", "c"};  // row 150, in the second block
  const auto cells = LaidOut(Table(rows), QVProperty());
  EXPECT_EQ(cells.size(), 250u + 100u * 2u + 50u * 2u);
  EXPECT_EQ(cells.count("C100"), 0u);
  EXPECT_EQ(cells.at("C101"), (StoredCell{"text", "", ""}));
  EXPECT_EQ(cells.at("C150"), (StoredCell{"text", "s", "c"}));
  EXPECT_EQ(cells.at("C250"), (StoredCell{"text", "", ""}));
  EXPECT_EQ(cells.at("A1"), (StoredCell{"", "s", "a"}));
}

TEST(SpreadsheetExportTest, SummaryFieldsAboveTheTable) {
  const auto cells =
      LaidOut(Table({{"Caption"}, {"v"}}),
              Layout({{"#SmryFields", "Acc|ACC,Amt|AMT|C,Single,,Name|NAM,Date|DAT,Cur|CUR"},
                      {"#SmryFiledsPerRow", "2"},
                      {"ACC", "755900012310201"},
                      {"AMT", "12,000"},
                      {"NAM", "Acme"},
                      {"DAT", "20260305"}}));
  const std::map<std::string, StoredCell> expected = {
      {"A1", {"bold", "s", "Acc"}},
      {"B1", {"text", "s", "755900012310201"}},
      {"C1", {"bold", "s", "Amt"}},
      {"D1", {"amount", "n", "12000"}},
      {"A2", {"bold", "s", "Name"}},
      {"B2", {"text", "s", "Acme"}},
      {"C2", {"bold", "s", "Date"}},
      {"D2", {"text", "s", "20260305"}},
      {"A3", {"bold", "s", "Cur"}},
      {"B3", {"text", "", ""}},
      // One empty row, then the table.
      {"A5", {"", "s", "Caption"}},
      {"A6", {"text", "s", "v"}},
  };
  EXPECT_EQ(cells, expected);
}

// The leading bytes of a PNG picture of 120 x 40 pixels (all a workbook reads of it).
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                         std::string("\0\0\0\x78\0\0\0\x28", 8) + "rest of the picture";

TEST(SpreadsheetExportTest, WhereTheTableStarts) {
  tools_test::ToolsEnvironment env;
  const std::string logo = env.installation().NewFolder("img") + "logo.png";
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(logo, kPng).ok());
  const struct {
    std::map<std::string, std::string> layout;
    const char* firstCell;
  } cases[] = {
      {{}, "A1"},
      {{{"_logo", logo}}, "A6"},
      {{{"_logo", logo}, {"#SmryFields", "L|K"}}, "A7"},
      {{{"#SmryFields", "Single"}}, "A3"},  // a field that writes nothing still counts
      {{{"#SmryFields", "L|K"}, {"#SmryFiledsPerRow", "x"}}, "A3"},
  };
  for (const auto& c : cases) {
    const auto cells = LaidOut(Table({{"first"}}), Layout(c.layout));
    ASSERT_EQ(cells.count(c.firstCell), 1u) << c.firstCell;
    EXPECT_EQ(cells.at(c.firstCell).text, "first");
  }
}

// A whole PNG picture of 1 x 1 pixel.
const std::string kWholePng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\x0aIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4"
    "\0\0\0\0IEND\xae\x42\x60\x82",
    67);

TEST(SpreadsheetExportTest, TheLogoIsEmbeddedAtTheTopLeftCorner) {
  tools_test::ToolsEnvironment env;
  const std::string folder = env.installation().NewFolder("out");
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder + "logo.png", kWholePng).ok());
  manager::ExportTableToExcel(folder + "list.xlsx", Table({{"a"}}), "",
                              Layout({{"_logo", folder + "logo.png"}}));
  std::map<std::string, std::string> parts = WorkbookParts(folder + "list.xlsx");
  EXPECT_EQ(parts["xl/media/image1.png"], kWholePng);
  EXPECT_NE(parts["xl/drawings/drawing1.xml"].find("<a:ext cx=\"9525\" cy=\"9525\"/>"),
            std::string::npos)
      << parts["xl/drawings/drawing1.xml"];
  EXPECT_NE(parts["xl/drawings/_rels/drawing1.xml.rels"].find("Target=\"../media/image1.png\""),
            std::string::npos);
  EXPECT_NE(parts["xl/worksheets/_rels/sheet1.xml.rels"].find("../drawings/drawing1.xml"),
            std::string::npos);
  EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<drawing r:id=\"rId1\"/>"), std::string::npos);
  EXPECT_NE(parts["[Content_Types].xml"].find("Extension=\"png\" ContentType=\"image/png\""),
            std::string::npos);
  for (const auto& [name, content] : parts) {
    if (name.find(".xml") == std::string::npos && name.find(".rels") == std::string::npos) continue;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(content.c_str())) << name;
  }

  // A picture that is not there, or of no known kind, writes nothing.
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder + "notes.png", "text").ok());
  for (const char* logo : {"missing.png", "notes.png"}) {
    EXPECT_THROW(manager::ExportTableToExcel(folder + "other.xlsx", Table({{"a"}}), "",
                                             Layout({{"_logo", folder + logo}})),
                 TException);
    EXPECT_FALSE(platform::DefaultFileSystem().Exists(folder + "other.xlsx"));
  }
}

TEST(SpreadsheetExportTest, KindsAndSizesOfPictures) {
  const std::string gif = std::string("GIF89a\x0a\0\x14\0", 10);
  const std::string bmp =
      "BM" + std::string(16, '\0') + std::string("\x1e\0\0\0\xf1\xff\xff\xff", 8);
  // A JPEG with an APP0 segment before its baseline frame of 9 x 7 pixels.
  const std::string jpeg = std::string(
      "\xff\xd8\xff\xe0\0\x04"
      "ab"
      "\xff\xc0\0\x0b\x08\0\x07\0\x09\x01",
      18);
  const struct {
    std::string bytes;
    bool known;
    const char* extension;
    uint32_t width;
    uint32_t height;
  } cases[] = {{kPng, true, "png", 120, 40},
               {gif, true, "gif", 10, 20},
               {bmp, true, "bmp", 30, 15},
               {jpeg, true, "jpeg", 9, 7},
               {kPng.substr(0, 20), false, "", 0, 0},
               {"plain text", false, "", 0, 0},
               {std::string("\xff\xd8\xff\xe0\0\x04"
                            "ab",
                            8),
                false, "", 0, 0}};
  for (const auto& c : cases) {
    manager::PictureInfo info;
    ASSERT_EQ(manager::ReadPictureInfo(c.bytes, &info), c.known) << c.bytes.size();
    if (!c.known) continue;
    EXPECT_EQ(info.extension, c.extension);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
  }
}

TEST(SpreadsheetExportTest, TextsAreEscapedForTheSheet) {
  std::map<std::string, std::string> parts = PartsOf(
      manager::LayOutTable(Table({{"<a&b>\"", std::string("x\x01y")}}), QVProperty()).Write(Now()));
  const std::string& xml = parts["xl/sharedStrings.xml"];
  EXPECT_NE(xml.find("&lt;a&amp;b&gt;\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("x_x0001_y"), std::string::npos) << xml;
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(xml.c_str()));
}

TEST(SpreadsheetExportTest, NamesAndNumbersOfCells) {
  const std::pair<uint32_t, const char*> columns[] = {
      {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (const auto& [column, name] : columns) EXPECT_EQ(manager::ColumnName(column), name);
  const std::pair<const char*, const char*> amounts[] = {{"1,234.50", "1234.50"},
                                                         {"-12", "-12"},
                                                         {"+7", "7"},
                                                         {".5", "0.5"},
                                                         {"5.", "5"},
                                                         {"", ""},
                                                         {"-", ""},
                                                         {"1.2.3", ""},
                                                         {"12a", ""},
                                                         {",5", ""}};
  for (const auto& [text, number] : amounts) EXPECT_EQ(manager::AmountNumber(text), number) << text;
}

TEST(SpreadsheetExportTest, FailuresRaiseAndWriteNothing) {
  tools_test::ToolsEnvironment env;
  const std::string path = env.installation().NewFolder("out") + "list.xlsx";
  EXPECT_THROW(manager::ExportTableToExcel(path, Table({{"a"}}), "secret", QVProperty()),
               TException);
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(path));
  tools_test::FailingFileSystem fs([](std::string_view) { return true; });
  EXPECT_THROW(manager::ExportTableToExcel(path, Table({{"a"}}), "", QVProperty(), fs), TException);
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(path));

  // An empty table still gives a saved workbook with an empty sheet.
  manager::ExportTableToExcel(path, QVStringVector2D(), "", QVProperty());
  std::map<std::string, std::string> parts = WorkbookParts(path);
  ASSERT_EQ(parts.count("xl/worksheets/sheet1.xml"), 1u);
  EXPECT_TRUE(SheetCells(parts).empty());
}

class FakeList : public manager::ExportableTable {
 public:
  std::vector<std::string> ColumnCaptions() const override { return {"Login", "State"}; }
  size_t RowCount() const override { return 2; }
  std::vector<std::string> RowTexts(size_t row) const override {
    return {"user" + std::to_string(row), "on"};
  }
};

TEST(SpreadsheetExportTest, AListIsSavedWithItsCaptionsFirst) {
  tools_test::ToolsEnvironment env;
  const std::string path = env.installation().NewFolder("out") + "users.xls";
  manager::ExportListToExcel(FakeList(), path);
  std::map<std::string, std::string> parts = WorkbookParts(path);
  const auto cells = SheetCells(parts);
  EXPECT_EQ(cells.at("A1").text, "Login");
  EXPECT_EQ(cells.at("B1").text, "State");
  EXPECT_EQ(cells.at("A3"), (StoredCell{"text", "s", "user1"}));
}

}  // namespace
