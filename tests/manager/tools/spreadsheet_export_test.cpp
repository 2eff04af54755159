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
  // Besides the kinds above, SheetCells sets "both" for an inline text that also carries a plain
  // value. No test expects it, so such a cell fails the comparison.
  std::string type;
  std::string text;
  // Equality over all three fields lets a test compare whole maps of cells, so a cell too many
  // fails as well as a wrong one.
  bool operator==(const StoredCell&) const = default;
};
// GoogleTest prints a failed comparison with this operator; without it the cells would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const StoredCell& cell) {
  return out << "{" << cell.format << " " << cell.type << " '" << cell.text << "'}";
}

// The stamp for the packages the tests write themselves. No test compares it, so the current time
// does no harm.
manager::LocalStamp Now() { return manager::ToLocalStamp(manager::LogClock::now()); }

// The parts of a workbook's bytes, by name.
std::map<std::string, std::string> PartsOf(const std::string& bytes) {
  // The entries come from the manager's own zip reader, so these tests cover the reader and the
  // writer together.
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
  // Holds the custom formats, code by id. Looking up an id that is not listed gives an empty code,
  // which matches nothing below.
  std::map<std::string, std::string> codes;
  for (const auto& format : sheet.child("numFmts").children("numFmt")) {
    codes[format.attribute("numFmtId").value()] = format.attribute("formatCode").value();
  }
  std::vector<bool> boldFonts;
  for (const auto& font : sheet.child("fonts").children("font")) {
    // A font counts as bold when it has a "b" element; the position in this list is the fontId
    // used by the cell formats.
    boldFonts.push_back(!font.child("b").empty());
  }
  std::vector<std::string> names;
  for (const auto& xf : sheet.child("cellXfs").children("xf")) {
    const std::string id = xf.attribute("numFmtId").value();
    const bool right =
        std::string(xf.child("alignment").attribute("horizontal").value()) == "right";
    const size_t font = xf.attribute("fontId").as_uint();
    std::string name;
    // 49 is the built-in id of the "@" format. Built-in formats need no numFmt entry, so this one
    // is recognised by its id.
    if (id == "49") name = "text";
    // A custom format is recognised by its code because its id is up to the workbook. Without the
    // right alignment the name stays empty and a test that expects "amount" fails.
    if (codes[id] == "#,##0.00" && right) name = "amount";
    // Bold is appended, not assigned: a bold cell in text format would be "textbold", which
    // differs from the "bold" of the summary captions.
    if (font < boldFonts.size() && boldFonts[font]) name += "bold";
    names.push_back(name);
  }
  return names;
}

// Reads a sheet back as a map from cell reference to StoredCell, joining three parts: the sheet,
// the styles and the shared strings. The parts are not const because operator[] is used, and this
// adds an empty entry for a part that is absent. A cell the sheet does not store is missing from
// the result, while a blank cell with a format is present with an empty type.
std::map<std::string, StoredCell> SheetCells(std::map<std::string, std::string>& parts,
                                             const std::string& sheet = "xl/worksheets/sheet1.xml") {
  const std::vector<std::string> formats = CellFormats(parts["xl/styles.xml"]);
  std::vector<std::string> shared;
  pugi::xml_document strings;
  // The part may be absent: the lookup then gives an empty text, loading fails and the list stays
  // empty, which is right for a sheet with inline texts alone.
  if (strings.load_string(parts["xl/sharedStrings.xml"].c_str())) {
    for (const auto& item : strings.child("sst").children("si")) {
      shared.push_back(item.child("t").text().get());
    }
  }
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(parts[sheet].c_str()));
  std::map<std::string, StoredCell> cells;
  for (const auto& row : document.child("worksheet").child("sheetData").children("row")) {
    for (const auto& cell : row.children("c")) {
      const std::string type = cell.attribute("t").value();
      const std::string value = cell.child("v").text().get();
      StoredCell stored;
      // A cell without the attribute gives 0, the first format, which is also what the file format
      // prescribes.
      const size_t style = cell.attribute("s").as_uint();
      if (style < formats.size()) stored.format = formats[style];
      if (type == "s") {
        // The value of such a cell is an index into the shared strings. at() throws on an index
        // out of range, so a broken reference fails the test instead of passing as an empty text.
        stored = {stored.format, "s", shared.at(std::stoul(value))};
      } else if (type == "inlineStr") {
        // Inline texts occur when the table is saved into an existing workbook, whose shared
        // strings are left alone.
        stored = {stored.format, "s", cell.child("is").child("t").text().get()};
        if (!cell.child("v").empty()) stored.type = "both";
      } else if (!cell.child("v").empty()) {
        stored = {stored.format, "n", value};
      }
      // Stored for blank cells too, so the tests can tell a formatted blank from a cell that was
      // not written.
      cells[cell.attribute("r").value()] = stored;
    }
  }
  return cells;
}

// The rows may differ in length and are passed on as they are; the tests of padding depend on
// that.
QVStringVector2D Table(const std::vector<std::vector<std::string>>& rows) {
  QVStringVector2D table;
  for (const auto& texts : rows) {
    QVStringVector row;
    for (const auto& text : texts) row.push_back(text);
    table.push_back(row);
  }
  return table;
}

// One bag holds two sorts of entry: instructions to the export such as "#ColumnType" or "_logo",
// and the values that summary fields look up by key.
QVProperty Layout(const std::map<std::string, std::string>& values) {
  QVProperty layout;
  for (const auto& [key, value] : values) layout[key] = value;
  return layout;
}

// Lays the table out and reads it back in memory, without a file, so it covers neither saving nor
// the handling of an existing workbook.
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
  // The empty third argument is needed for the export to succeed; a text there makes it raise, as
  // the test of the failures shows.
  manager::ExportTableToExcel(path, Table({{account, "Amount"}, {"001", "5"}}), "",
                              Layout({{"TITLE", account}}));
  std::map<std::string, std::string> parts = WorkbookParts(path);
  for (const char* name :
       {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "xl/workbook.xml",
        "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
    // Stops here if a part is absent, since operator[] in the next step would add it as an empty
    // text.
    ASSERT_EQ(parts.count(name), 1u) << name;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(parts[name].c_str())) << name;
  }
  // The same two characters in UTF-8. Title and cell went in as code page 936, so finding these
  // bytes proves that both were converted.
  const std::string utf8Account = "\xE8\xB4\xA6\xE6\x88\xB7";
  EXPECT_NE(parts["docProps/core.xml"].find("<dc:title>" + utf8Account + "</dc:title>"),
            std::string::npos);
  EXPECT_NE(parts["xl/workbook.xml"].find("r:id=\"rId1\""), std::string::npos);
  EXPECT_NE(parts["xl/styles.xml"].find("numFmtId=\"49\""), std::string::npos);
  const auto cells = SheetCells(parts);
  EXPECT_EQ(cells.at("A1"), (StoredCell{"", "s", utf8Account}));
  // As text the value keeps its leading zeros; stored as a number, "001" would be read back as 1.
  EXPECT_EQ(cells.at("A2"), (StoredCell{"text", "s", "001"}));
}

// Column numbers count from 1 and may have blanks around them, so " 2=C " makes column 2 an
// amount. "junk" has no number and "0=C" names no column, and neither changes anything. Columns
// with no type are text.
TEST(SpreadsheetExportTest, ColumnTypesFormatEveryRowButTheCaptions) {
  const auto cells = LaidOut(Table({{"Account", "Amount", "Note"},
                                    {"001", "1,234.50", "x", "extra"},
                                    {"002", "n/a"},
                                    {"003", "-.5"}}),
                             Layout({{"#ColumnType", " 2=C , 3 = T,junk,0=C"}}));
  // Rows 2 to 4 all get four cells because row 2 has four, and the missing ones are blanks with
  // the format of their column. The caption row is not filled up, so there is no D1. A text that
  // is no amount, "n/a", keeps the amount format but is stored as text.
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

// The width is settled block by block: rows 1 to 100 have one column, rows 101 to 200 have three
// because of row 150, and rows 201 to 250 keep three although their own texts need one.
TEST(SpreadsheetExportTest, BlocksOfAHundredRowsAreAsWideAsTheLongestRowSoFar) {
  std::vector<std::vector<std::string>> rows(250, std::vector<std::string>{"a"});
  rows[149] = {"a", "b", "c"};  // row 150, in the second block
  const auto cells = LaidOut(Table(rows), QVProperty());
  // 250 cells in column A, two more in each of the 100 rows of the second block and of the 50 rows
  // of the third: 250 + 200 + 100 = 550.
  EXPECT_EQ(cells.size(), 250u + 100u * 2u + 50u * 2u);
  // The first block keeps its width of one; the longer row in a later block does not reach back to
  // it.
  EXPECT_EQ(cells.count("C100"), 0u);
  // Row 101 comes before the long row but lies in the same block, so it is filled up to column C.
  EXPECT_EQ(cells.at("C101"), (StoredCell{"text", "", ""}));
  EXPECT_EQ(cells.at("C150"), (StoredCell{"text", "s", "c"}));
  EXPECT_EQ(cells.at("C250"), (StoredCell{"text", "", ""}));
  EXPECT_EQ(cells.at("A1"), (StoredCell{"", "s", "a"}));
}

TEST(SpreadsheetExportTest, SummaryFieldsAboveTheTable) {
  // A field is "caption|key" with an optional "|C" for an amount, and each takes two cells.
  // "Single" and the empty entry have no key: they write nothing and take no place, so Name starts
  // the second row right after Acc and Amt.
  const auto cells =
      LaidOut(Table({{"Caption"}, {"v"}}),
              Layout({{"#SmryFields", "Acc|ACC,Amt|AMT|C,Single,,Name|NAM,Date|DAT,Cur|CUR"},
                      {"#SmryFiledsPerRow", "2"},
                      {"ACC", "755900012310201"},
                      {"AMT", "12,000"},
                      {"NAM", "Acme"},
                      {"DAT", "20260305"}}));
  // Two fields in a row fill A to D, and the fifth field, Cur, falls into row 3. Its key has no
  // value in the layout, so B3 is a blank in text format. Row 4 must not appear at all, which
  // comparing the whole map checks.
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

// The offsets do not simply add up: one row of summary moves the table from A1 to A3, but below a
// logo only from A6 to A7. A count of fields per row that is no number, "x", still gives a usable
// layout.
TEST(SpreadsheetExportTest, WhereTheTableStarts) {
  tools_test::ToolsEnvironment env;
  // The layout names the logo by its path, so the picture has to be a real file before the table
  // is laid out.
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
    // Checked before at() so that a table starting elsewhere is reported with the cell that was
    // expected.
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

// A picture is reached through a chain: the sheet refers to a drawing, the drawing to the image,
// each by a relationship with a path relative to its own folder. The test follows every link,
// because one wrong target is enough to lose the picture.
TEST(SpreadsheetExportTest, TheLogoIsEmbeddedAtTheTopLeftCorner) {
  tools_test::ToolsEnvironment env;
  const std::string folder = env.installation().NewFolder("out");
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder + "logo.png", kWholePng).ok());
  manager::ExportTableToExcel(folder + "list.xlsx", Table({{"a"}}), "",
                              Layout({{"_logo", folder + "logo.png"}}));
  std::map<std::string, std::string> parts = WorkbookParts(folder + "list.xlsx");
  EXPECT_EQ(parts["xl/media/image1.png"], kWholePng);
  // Sizes in a drawing are in EMU, 914400 to the inch. At 96 pixels to the inch one pixel is
  // 914400 / 96 = 9525, the size expected for this picture of 1 x 1.
  EXPECT_NE(parts["xl/drawings/drawing1.xml"].find("<a:ext cx=\"9525\" cy=\"9525\"/>"),
            std::string::npos)
      << parts["xl/drawings/drawing1.xml"];
  EXPECT_NE(parts["xl/drawings/_rels/drawing1.xml.rels"].find("Target=\"../media/image1.png\""),
            std::string::npos);
  EXPECT_NE(parts["xl/worksheets/_rels/sheet1.xml.rels"].find("../drawings/drawing1.xml"),
            std::string::npos);
  // The id has to be one defined in the sheet's own relationships, the part checked just above.
  EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<drawing r:id=\"rId1\"/>"), std::string::npos);
  EXPECT_NE(parts["[Content_Types].xml"].find("Extension=\"png\" ContentType=\"image/png\""),
            std::string::npos);
  for (const auto& [name, content] : parts) {
    // The image itself is no XML and is left out; every other part must be well formed.
    if (name.find(".xml") == std::string::npos && name.find(".rels") == std::string::npos) continue;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(content.c_str())) << name;
  }

  // A picture that is not there, or of no known kind, writes nothing.
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder + "notes.png", "text").ok());
  // "notes.png" exists but holds plain text, so the kind is judged by the content and not by the
  // extension.
  for (const char* logo : {"missing.png", "notes.png"}) {
    EXPECT_THROW(manager::ExportTableToExcel(folder + "other.xlsx", Table({{"a"}}), "",
                                             Layout({{"_logo", folder + logo}})),
                 TException);
    // The picture has to be read before anything is saved; otherwise the failure would leave an
    // unfinished workbook behind.
    EXPECT_FALSE(platform::DefaultFileSystem().Exists(folder + "other.xlsx"));
  }
}

TEST(SpreadsheetExportTest, KindsAndSizesOfPictures) {
  // The lengths are given explicitly here and below because the data contains zero bytes, at which
  // a plain literal would end.
  const std::string gif = std::string("GIF89a\x0a\0\x14\0", 10);
  // The height is stored as -15, which in a BMP means that the rows run from top to bottom. The
  // size reported must be 15, without the sign.
  const std::string bmp =
      "BM" + std::string(16, '\0') + std::string("\x1e\0\0\0\xf1\xff\xff\xff", 8);
  // A JPEG with an APP0 segment before its baseline frame of 9 x 7 pixels.
  const std::string jpeg = std::string(
      "\xff\xd8\xff\xe0\0\x04"
      "ab"
      "\xff\xc0\0\x0b\x08\0\x07\0\x09\x01",
      18);
  // The refused cases are cut short on purpose: 20 bytes of the PNG end after the width and before
  // the height, and the short JPEG ends after its first segment, before a frame that would give a
  // size.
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
    // For an unknown picture only the result counts; the contents of info are left unchecked.
    if (!c.known) continue;
    EXPECT_EQ(info.extension, c.extension);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
  }
}

// Two kinds of character need care. "<", "&" and ">" become entities, while a quote may stay as it
// is inside an element. The control character 1 is not allowed in XML 1.0 at all and is written as
// "_x0001_", the spreadsheet format's own notation.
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
  // Column names count in 26 letters without a zero, so the pairs sit at the points of carry: Z is
  // 26 and AA 27, AZ is 26 + 26 = 52, ZZ is 26 * 26 + 26 = 702, and 703 needs a third letter.
  const std::pair<uint32_t, const char*> columns[] = {
      {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (const auto& [column, name] : columns) EXPECT_EQ(manager::ColumnName(column), name);
  // The result is the text to store: commas and a leading plus go, ".5" gains a zero and "5."
  // loses its point. An empty result means that the text is no number, and the cell then keeps it
  // as text, like "n/a" in the test of the column types.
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
  // A text as third argument is refused outright, and the next line makes sure that no file was
  // left without it being honoured.
  EXPECT_THROW(manager::ExportTableToExcel(path, Table({{"a"}}), "secret", QVProperty()),
               TException);
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(path));
  // The condition says yes to whatever it is asked, so saving through this file system must fail.
  // Whether a file was left is then looked up in the real one.
  tools_test::FailingFileSystem fs([](std::string_view) { return true; });
  EXPECT_THROW(manager::ExportTableToExcel(path, Table({{"a"}}), "", QVProperty(), fs), TException);
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(path));

  // An empty table still gives a saved workbook with an empty sheet.
  manager::ExportTableToExcel(path, QVStringVector2D(), "", QVProperty());
  std::map<std::string, std::string> parts = WorkbookParts(path);
  ASSERT_EQ(parts.count("xl/worksheets/sheet1.xml"), 1u);
  // The map is empty because no row was stored, not even a blank caption; the sheet part itself
  // must still exist, as checked above.
  EXPECT_TRUE(SheetCells(parts).empty());
}

// The smallest list to export: two columns and two rows, with the row's index in its first text so
// that a test can tell which row landed where.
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
  // The extension does not choose the format: the file is called .xls and is still unzipped and
  // read as an .xlsx package.
  const std::string path = env.installation().NewFolder("out") + "users.xls";
  // An empty question is enough here since no file exists at the path and nothing has to be
  // replaced.
  EXPECT_TRUE(manager::ExportListToExcel(FakeList(), path, manager::ReplaceQuestion()));
  std::map<std::string, std::string> parts = WorkbookParts(path);
  const auto cells = SheetCells(parts);
  EXPECT_EQ(cells.at("A1").text, "Login");
  EXPECT_EQ(cells.at("B1").text, "State");
  // The captions take row 1, so the list's row 1, the second one, is found in sheet row 3.
  EXPECT_EQ(cells.at("A3"), (StoredCell{"text", "s", "user1"}));
}

// A workbook of another program: a chart sheet first, then the worksheets "Notes" (stored as
// sheet2.xml, with comments) and "Data", shared strings, a calculation chain and styles of its
// own with one custom number format.
const std::map<std::string, std::string> kOtherWorkbook = {
    {"[Content_Types].xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/chartsheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/><Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)"},
    {"_rels/.rels",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
    {"xl/workbook.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Chart" sheetId="3" r:id="rId6"/><sheet name="Notes" sheetId="2" r:id="rId2"/><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
    {"xl/_rels/workbook.xml.rels",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/><Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/></Relationships>)"},
    {"xl/worksheets/sheet1.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" s="1"><v>42</v></c></row></sheetData></worksheet>)"},
    {"xl/worksheets/sheet2.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="C9"><f>Data!B1*2</f><v>84</v></c></row></sheetData><legacyDrawing r:id="rId1"/></worksheet>)"},
    {"xl/worksheets/_rels/sheet2.xml.rels",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" Target="../comments1.xml"/></Relationships>)"},
    {"xl/comments1.xml", R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)"},
    {"xl/chartsheets/sheet1.xml", R"(<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)"},
    {"xl/calcChain.xml",
     R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C9" i="2"/></calcChain>)"},
    {"xl/sharedStrings.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t>old</t></si><si><t>kept</t></si></sst>)"},
    {"xl/styles.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="170" formatCode="0.000"/></numFmts><fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="170" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>)"},
};

// Packs the parts with the manager's own writer. The map sorts the names, which puts
// "[Content_Types].xml" first.
std::string Zipped(const std::map<std::string, std::string>& parts) {
  manager::MemoryZipWriter writer(Now());
  for (const auto& [name, content] : parts) EXPECT_TRUE(writer.Add(name, content)) << name;
  std::string bytes;
  EXPECT_TRUE(writer.Finish(&bytes));
  return bytes;
}

// The target must be found through the workbook and not by file name. The order there is Chart,
// Notes, Data; Chart is a chart sheet and is passed over, so Notes is the first worksheet, and its
// relationship rId2 leads to sheet2.xml. A choice by name would overwrite sheet1.xml, the Data
// sheet.
TEST(SpreadsheetExportTest, SavingOverAWorkbookReplacesItsFirstWorksheetAndKeepsTheOthers) {
  tools_test::ToolsEnvironment env;
  const std::string path = env.installation().NewFolder("out") + "book.xlsx";
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(path, Zipped(kOtherWorkbook)).ok());
  manager::ExportTableToExcel(path, Table({{"Login", "Amount"}, {"u1", "1,234.50"}}), "",
                              Layout({{"#ColumnType", "2=C"}}));
  std::map<std::string, std::string> parts = WorkbookParts(path);

  // The other sheets, their texts and the parts that are not the first worksheet's stay as they
  // were.
  for (const char* kept : {"xl/worksheets/sheet1.xml", "xl/chartsheets/sheet1.xml",
                           "xl/sharedStrings.xml", "xl/workbook.xml", "_rels/.rels"}) {
    // Compared byte for byte. As the shared strings are among these parts, the new texts cannot
    // have been added there and have to be inline in the sheet.
    EXPECT_EQ(parts[kept], kOtherWorkbook.at(kept)) << kept;
  }
  // "Notes", the first worksheet, holds the table and nothing of before.
  const std::map<std::string, StoredCell> expected = {{"A1", {"", "s", "Login"}},
                                                      {"B1", {"", "s", "Amount"}},
                                                      {"A2", {"text", "s", "u1"}},
                                                      {"B2", {"amount", "n", "1234.5"}}};
  // The whole map is compared, so the old formula cell C9 must be gone along with the old text in
  // A1.
  EXPECT_EQ(SheetCells(parts, "xl/worksheets/sheet2.xml"), expected);
  // The workbook's own formats keep their places; its custom format keeps its id.
  const std::vector<std::string> formats = CellFormats(parts["xl/styles.xml"]);
  // New formats may be added only behind the two existing ones: cells of the Data sheet refer to
  // formats by position, and B1 there uses position 1.
  ASSERT_GE(formats.size(), 2u);
  EXPECT_EQ(formats[0], "");
  EXPECT_NE(parts["xl/styles.xml"].find(R"(<numFmt numFmtId="170" formatCode="0.000"/>)"),
            std::string::npos);
  // The chain listed C9, whose formula has gone with the old sheet, so it is dropped together with
  // its content type and its relationship. Absence is tested with count() because operator[] would
  // add the part.
  EXPECT_EQ(parts.count("xl/calcChain.xml"), 0u);
  EXPECT_EQ(parts["[Content_Types].xml"].find("calcChain"), std::string::npos);
  EXPECT_EQ(parts["xl/_rels/workbook.xml.rels"].find("calcChain"), std::string::npos);
  // This part tied the old sheet to its comments. The new sheet has no element that uses the
  // relationship, so it must not stay.
  EXPECT_EQ(parts.count("xl/worksheets/_rels/sheet2.xml.rels"), 0u);
  for (const auto& [name, content] : parts) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(content.c_str())) << name;
  }

  // Saved again, the styles do not lose the workbook's own and the sheet is replaced again.
  manager::ExportTableToExcel(path, Table({{"second"}}), "", QVProperty());
  parts = WorkbookParts(path);
  EXPECT_EQ(SheetCells(parts, "xl/worksheets/sheet2.xml"),
            (std::map<std::string, StoredCell>{{"A1", {"", "s", "second"}}}));
  EXPECT_EQ(parts["xl/worksheets/sheet1.xml"], kOtherWorkbook.at("xl/worksheets/sheet1.xml"));
}

TEST(SpreadsheetExportTest, AFileThatCannotBeKeptIsReplacedOnlyWhenTheQuestionSaysSo) {
  tools_test::ToolsEnvironment env;
  const std::string folder = env.installation().NewFolder("out");
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder + "logo.png", kWholePng).ok());
  // Without styles there is nothing to add the export's formats to, so this workbook cannot be
  // kept although its zip is intact.
  std::map<std::string, std::string> noStyles = kOtherWorkbook;
  noStyles.erase("xl/styles.xml");
  const struct {
    const char* name;
    std::string bytes;
    std::map<std::string, std::string> layout;
  } cases[] = {
      {"notes.xlsx", "plain text, not a workbook", {}},
      {"broken.xlsx", Zipped(kOtherWorkbook).substr(0, 200), {}},
      {"nostyles.xlsx", Zipped(noStyles), {}},
      // A sheet with a picture brings parts of its own that the workbook cannot take.
      {"picture.xlsx", Zipped(kOtherWorkbook), {{"_logo", folder + "logo.png"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.name;
    ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(path, c.bytes).ok());
    // Without a question nothing is replaced.
    EXPECT_THROW(manager::ExportTableToExcel(path, Table({{"a"}}), "", Layout(c.layout)),
                 TException);
    std::string bytes;
    ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(path, &bytes).ok());
    // The refusal must come before the file is touched: the bytes are the same as before the
    // export.
    EXPECT_EQ(bytes, c.bytes);
    if (!c.layout.empty()) continue;  // a list has no picture
    std::vector<std::string> asked;
    // Makes a question that notes the file it was asked about and gives a fixed answer. Both
    // exports write to the same list, which is how the number of questions is checked below.
    const auto answer = [&asked](bool replace) {
      return [&asked, replace](const std::string& file) {
        asked.push_back(file);
        return replace;
      };
    };
    // A "no" is an ordinary outcome and gives false, unlike the export without a question, which
    // raises.
    EXPECT_FALSE(manager::ExportListToExcel(FakeList(), path, answer(false)));
    ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(path, &bytes).ok());
    EXPECT_EQ(bytes, c.bytes) << "refused: the file stays as it was";
    EXPECT_TRUE(manager::ExportListToExcel(FakeList(), path, answer(true)));
    // Two entries for two exports: each asks once, and with the path of the file in question.
    EXPECT_EQ(asked, std::vector<std::string>(2, path));
    std::map<std::string, std::string> parts = WorkbookParts(path);
    EXPECT_EQ(SheetCells(parts).at("A1").text, "Login");
    // After a "yes" the old workbook is not merged: its chart sheet is gone, and the list is in
    // the first sheet of a new package.
    EXPECT_EQ(parts.count("xl/chartsheets/sheet1.xml"), 0u) << "replaced whole";
  }
}

}  // namespace
