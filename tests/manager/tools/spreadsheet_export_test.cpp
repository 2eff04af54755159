// The spreadsheet export: the .xlsx package unzipped and its sheet read back, the layout of
// summary, table and column formats, amounts stored as numbers, escaping, and the failures.
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>

#include "framework/types/t_exception.h"
#include "manager/tools/spreadsheet/export_table.h"
#include "manager/tools/spreadsheet/picture_info.h"
#include "manager/tools/zip/memory_zip.h"
#include "tools_fakes.h"
#include "tools_test_support.h"

namespace {

// One cell as the sheet stores it: its style number ("" for general), its type and its text.
struct StoredCell {
  std::string style;
  std::string type;
  std::string text;
  bool operator==(const StoredCell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StoredCell& cell) {
  return out << "{s=" << cell.style << " t=" << cell.type << " '" << cell.text << "'}";
}

const StoredCell kGeneral{"", "", ""};

std::map<std::string, StoredCell> SheetCells(const std::string& xml) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(xml.c_str()));
  std::map<std::string, StoredCell> cells;
  for (const auto& row : document.child("worksheet").child("sheetData").children("row")) {
    for (const auto& cell : row.children("c")) {
      StoredCell stored{cell.attribute("s").value(), cell.attribute("t").value(), ""};
      stored.text = stored.type == "inlineStr" ? cell.child("is").child("t").text().get()
                                               : cell.child("v").text().get();
      cells[cell.attribute("r").value()] = stored;
    }
  }
  return cells;
}

// The parts of the workbook file at path, by name.
std::map<std::string, std::string> WorkbookParts(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(platform::DefaultFileSystem().ReadFile(path, &bytes).ok());
  std::vector<manager::ZipEntry> entries;
  EXPECT_TRUE(manager::ReadZipEntries(bytes, &entries));
  std::map<std::string, std::string> parts;
  for (const auto& entry : entries) parts[entry.name] = entry.content;
  return parts;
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
  return SheetCells(manager::LayOutTable(table, layout).SheetXml());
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
  EXPECT_NE(parts["xl/styles.xml"].find("formatCode=\"#,##0.00\""), std::string::npos);
  const auto cells = SheetCells(parts["xl/worksheets/sheet1.xml"]);
  EXPECT_EQ(cells.at("A1"), (StoredCell{"", "inlineStr", utf8Account}));
  EXPECT_EQ(cells.at("A2"), (StoredCell{"1", "inlineStr", "001"}));
}

TEST(SpreadsheetExportTest, ColumnTypesFormatEveryRowButTheCaptions) {
  const auto cells = LaidOut(Table({{"Account", "Amount", "Note"},
                                    {"001", "1,234.50", "x", "extra"},
                                    {"002", "n/a"},
                                    {"003", "-.5"}}),
                             Layout({{"#ColumnType", " 2=C , 3 = T,junk,0=C"}}));
  const std::map<std::string, StoredCell> expected = {
      {"A1", {"", "inlineStr", "Account"}},
      {"B1", {"", "inlineStr", "Amount"}},
      {"C1", {"", "inlineStr", "Note"}},
      {"A2", {"1", "inlineStr", "001"}},
      {"B2", {"2", "", "1234.50"}},
      {"C2", {"1", "inlineStr", "x"}},
      {"D2", {"1", "inlineStr", "extra"}},
      {"A3", {"1", "inlineStr", "002"}},
      {"B3", {"2", "inlineStr", "n/a"}},
      {"C3", {"1", "", ""}},
      {"D3", {"1", "", ""}},
      {"A4", {"1", "inlineStr", "003"}},
      {"B4", {"2", "", "-0.5"}},
      {"C4", {"1", "", ""}},
      {"D4", {"1", "", ""}},
  };
  EXPECT_EQ(cells, expected);
}

TEST(SpreadsheetExportTest, BlocksOfAHundredRowsAreAsWideAsTheLongestRowSoFar) {
  std::vector<std::vector<std::string>> rows(250, std::vector<std::string>{"a"});
  rows[149] = {"a", "b", "c"};  // row 150, in the second block
  const auto cells = LaidOut(Table(rows), QVProperty());
  EXPECT_EQ(cells.size(), 250u + 100u * 2u + 50u * 2u);
  EXPECT_EQ(cells.count("C100"), 0u);
  EXPECT_EQ(cells.at("C101"), (StoredCell{"1", "", ""}));
  EXPECT_EQ(cells.at("C150"), (StoredCell{"1", "inlineStr", "c"}));
  EXPECT_EQ(cells.at("C250"), (StoredCell{"1", "", ""}));
  EXPECT_EQ(cells.at("A1"), (StoredCell{"", "inlineStr", "a"}));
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
      {"A1", {"3", "inlineStr", "Acc"}},
      {"B1", {"1", "inlineStr", "755900012310201"}},
      {"C1", {"3", "inlineStr", "Amt"}},
      {"D1", {"2", "", "12000"}},
      {"A2", {"3", "inlineStr", "Name"}},
      {"B2", {"1", "inlineStr", "Acme"}},
      {"C2", {"3", "inlineStr", "Date"}},
      {"D2", {"1", "inlineStr", "20260305"}},
      {"A3", {"3", "inlineStr", "Cur"}},
      {"B3", {"1", "", ""}},
      // One empty row, then the table.
      {"A5", {"", "inlineStr", "Caption"}},
      {"A6", {"1", "inlineStr", "v"}},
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

TEST(SpreadsheetExportTest, TheLogoIsEmbeddedAtTheTopLeftCorner) {
  tools_test::ToolsEnvironment env;
  const std::string folder = env.installation().NewFolder("out");
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder + "logo.png", kPng).ok());
  manager::ExportTableToExcel(folder + "list.xlsx", Table({{"a"}}), "",
                              Layout({{"_logo", folder + "logo.png"}}));
  std::map<std::string, std::string> parts = WorkbookParts(folder + "list.xlsx");
  EXPECT_EQ(parts["xl/media/image1.png"], kPng);
  EXPECT_NE(parts["xl/drawings/drawing1.xml"].find("<xdr:ext cx=\"1143000\" cy=\"381000\"/>"),
            std::string::npos);
  EXPECT_NE(parts["xl/drawings/_rels/drawing1.xml.rels"].find("Target=\"../media/image1.png\""),
            std::string::npos);
  EXPECT_NE(parts["xl/worksheets/_rels/sheet1.xml.rels"].find("../drawings/drawing1.xml"),
            std::string::npos);
  EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<drawing r:id=\"rId1\"/></worksheet>"),
            std::string::npos);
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
  const std::string xml =
      manager::LayOutTable(Table({{"<a&b>\"", std::string("x\x01y"), "_x0041_"}}), QVProperty())
          .SheetXml();
  EXPECT_NE(xml.find("&lt;a&amp;b&gt;&quot;"), std::string::npos);
  EXPECT_NE(xml.find("x_x0001_y"), std::string::npos);
  EXPECT_NE(xml.find("_x005F_x0041_"), std::string::npos);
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
  EXPECT_TRUE(SheetCells(parts["xl/worksheets/sheet1.xml"]).empty());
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
  const auto cells = SheetCells(WorkbookParts(path)["xl/worksheets/sheet1.xml"]);
  EXPECT_EQ(cells.at("A1").text, "Login");
  EXPECT_EQ(cells.at("B1").text, "State");
  EXPECT_EQ(cells.at("A3"), (StoredCell{"1", "inlineStr", "user1"}));
}

}  // namespace
