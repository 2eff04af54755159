/*
 * Checks a packet of named sections, each a list of records, as text, in memory and on disk. Small
 * helpers build records from plain maps and turn a packet back into plain maps, so that whole
 * contents compare by value. The text tests mostly go round: a packet is written, its text parsed
 * into a new packet, and the two contents compared. Names that would not survive this must be
 * refused by the writer, while the parser tests fix how irregular text is read.
 */
#include "framework/config/qv_ini_plus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "refused_name.h"
#include "temp_folder.h"

namespace {

using Fields = std::map<std::string, std::string>;
using Sections = std::map<std::string, std::vector<Fields>>;

QVProperty Record(const Fields& fields) {
  QVProperty record;
  for (const auto& [key, value] : fields) record[key] = value;
  return record;
}

Sections Content(const QVIniPlus& packet) {
  Sections out;
  for (const auto& [name, records] : packet) {
    // Taking the entry before the inner loop keeps a section without records in the result.
    auto& list = out[name];
    for (const QVProperty& record : records) list.emplace_back(record.begin(), record.end());
  }
  return out;
}

Sections Parsed(const std::string& text) {
  QVIniPlus packet;
  packet.Parse(text);
  return Content(packet);
}

TEST(QVIniPlusText, SectionsRecordsAndEmptyRecords) {
  QVIniPlus packet;
  packet.PutProperty("B", Record({{"x", "1"}, {"a", "2"}}), 0);
  packet.PutProperty("B", QVProperty(), 1);
  packet.SetVecProperty("A", QVPropertyVector());
  // Sections and fields come out in name order whatever the order of insertion. A has no records
  // and is just its header; the empty record of B is the bare line end at the close.
  EXPECT_EQ(packet.ToString(), "[A]\r\n[B]\r\na=2 ;x=1\r\n\r\n");
  EXPECT_EQ(QVIniPlus().ToString(), "");
  // The empty record is an empty line, which the reader skips: the format loses it.
  EXPECT_EQ(Parsed(packet.ToString()), (Sections{{"A", {}}, {"B", {{{"a", "2"}, {"x", "1"}}}}}));
}

TEST(QVIniPlusText, LineBreaksInValues) {
  QVIniPlus packet;
  packet.PutField("S", "crlf", "a\r\nb", 0);
  packet.PutField("S", "lf", "c\nd", 0);
  packet.PutField("S", "cr", "e\rf", 0);
  const std::string text = packet.ToString();
  // CRLF and LF each have a marker of their own. A lone CR stays as it is, because the reader does
  // not end a line at it.
  EXPECT_EQ(text, "[S]\r\ncr=e\rf ;crlf=a<+Rx7Ytsc/>b ;lf=c<+Nx7Ytsc/>d\r\n");
  EXPECT_EQ(Parsed(text), Content(packet));
}

// A name given twice in one record keeps the later value, markers restored; names out of order
// find their places.
TEST(QVIniPlusText, ALaterFieldOfTheSameNameWins) {
  // The last item has an empty value, and it still replaces a=2.
  EXPECT_EQ(Parsed("[S]\r\nb=1 ;a=2 ;b=x<+Nx7Ytsc/>y ;c=3 ;a=\r\n"),
            (Sections{{"S", {{{"a", ""}, {"b", "x\ny"}, {"c", "3"}}}}}));
}

// Before, these were written as they stand and came back as comments, headers or other names.
TEST(QVIniPlusText, NamesTheTextCannotCarryAreRefused) {
  struct Case {
    std::string section;
    Fields record;
    std::string refused;
  };
  // What counts is the line that would be written. "#k" sorts before "z" and so opens the line as
  // a comment; "[" with the value "]" gives "[=]", which has the form of a header.
  const Case cases[] = {
      {"S", {{"#k", "1"}, {"z", "2"}}, "#k"},
      {"S", {{";k", "1"}}, ";k"},
      {"S", {{"\t#k", "1"}}, "\t#k"},
      {"S", {{"[", "]"}}, "["},
      {"S", {{" [a", "b] "}}, " [a"},
      {"S", {{"k=j", "1"}}, "k=j"},
      {"S", {{"a", "1"}, {"b ;c", "2"}}, "b ;c"},
      {"S", {{" k", "1"}}, " k"},
      {"S", {{"k ", "1"}}, "k "},
      {"S", {{"", "1"}}, ""},
      {"S", {{"k\nj", "1"}}, "k\nj"},
      {"a\nb", {{"k", "1"}}, "a\nb"},
      {"a]", {{"k", "1"}}, "a]"},
      {"a] \t", {{"k", "1"}}, "a] \t"},
  };
  for (const Case& c : cases) {
    QVIniPlus packet;
    // Storing such a name is allowed; the refusal comes when the text is written.
    packet.PutProperty(c.section, Record(c.record), 0);
    ExpectNameRefused([&] { packet.ToString(); }, c.refused);
  }
}

// Names that merely look odd are carried: the writer refuses only what would not read back.
TEST(QVIniPlusText, OddNamesTheTextCarries) {
  QVIniPlus packet;
  // "!a" sorts first, so "#k", ";j" and "[x" stand inside the line, where they start neither a
  // comment nor a header.
  packet.PutProperty("S", Record({{"!a", "1"}, {"#k", "2"}, {";j", "3"}, {"[x", "y]"}}), 0);
  // The line starts with "[" but does not end with "]", so it is still read as a record.
  packet.PutProperty("S", Record({{"[k", "v"}, {"k\r", "\r"}}), 1);
  // Blanks at the ends of a name are trimmed by the reader but tabs are kept, so "\tk" is carried
  // while " k" is refused.
  packet.PutProperty("S", Record({{"\tk", "1"}, {"<+Nx7Ytsc/>", "2"}}), 2);
  // "a]]" is carried although "a]" is refused. "[a]]" closes at the first bracket and is cancelled
  // by the second; in "[a]]]" the third closes the header anew, giving the name "a]]".
  for (const char* name : {"", " A ", "a]x", "a]]", "[a", "a\rb", "#c", ";c"}) {
    packet.PutField(name, "k", "v", 0);
  }
  packet.SetVecProperty("empty", QVPropertyVector());
  EXPECT_EQ(Parsed(packet.ToString()), Content(packet));
}

TEST(QVIniPlusParse, Headers) {
  struct Case {
    const char* text;
    Sections sections;
  };
  // A repeated header starts its section afresh, dropping the earlier records, and lines before
  // the first header are lost. A cancelled header is an ordinary line without a field, which here
  // leaves an empty record ahead of k=1.
  const Case cases[] = {
      // A header at the end of the text, with or without trailing blanks or CR.
      {"[A]\r\nx=1\r\n[B]", {{"A", {{{"x", "1"}}}}, {"B", {}}}},
      {"[A]\r\nx=1\r\n[B] \t\r", {{"A", {{{"x", "1"}}}}, {"B", {}}}},
      {"[A]\r\nx=1\r\ny=2\r\n", {{"A", {{{"x", "1"}}, {{"y", "2"}}}}}},
      {"[A]\r\n[B]\r\nx=1", {{"A", {}}, {"B", {{{"x", "1"}}}}}},
      {"[A]\r\n\r\n[B]\r\nx=1", {{"A", {}}, {"B", {{{"x", "1"}}}}}},
      {" \t[A]\t \r\nx=1", {{"A", {{{"x", "1"}}}}}},
      {"[ A ]\nx=1\n", {{" A ", {{{"x", "1"}}}}}},
      {"[]\r\nx=1", {{"", {{{"x", "1"}}}}}},
      // "]" followed by more text cancels the header; a later "]" closes it anew.
      {"[P]\r\n[A]x\r\nk=1", {{"P", {{}, {{"k", "1"}}}}}},
      {"[P]\r\n[a]]\r\nk=1", {{"P", {{}, {{"k", "1"}}}}}},
      {"[P]\r\n[a]x]\r\nk=1", {{"P", {}}, {"a]x", {{{"k", "1"}}}}}},
      {"[P]\r\nx[a]\r\nk=1", {{"P", {{}, {{"k", "1"}}}}}},
      {"[A]\r\nx=1\r\n[A]\r\ny=2\r\n", {{"A", {{{"y", "2"}}}}}},
      {"[A]\r\nx=1\r\n[A]", {{"A", {}}}},
      // A comment line is one wherever it stands, also as the only line between two headers.
      {"[A]\r\n#k=1\r\n[B]", {{"A", {}}, {"B", {}}}},
      {"[A]\r\n ;k=1", {{"A", {}}}},
      {"k=0\r\n[A]\r\nx=1", {{"A", {{{"x", "1"}}}}}},
      {"k=0\r\nno header", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.sections) << c.text;
}

TEST(QVIniPlusParse, BodyLines) {
  struct Case {
    const char* body;
    std::vector<Fields> records;
  };
  // A line without any "=" gives an empty record when it is first in the section, as "abc" does,
  // but "z" after a filled record adds nothing. An item with an empty name is dropped, which is
  // why the writer refuses that name. Only a blank followed by ";" separates items, so "a;b" stays
  // whole.
  const Case cases[] = {
      {"#note\r\nx=1", {{{"x", "1"}}}},
      {"\r\nx=1", {{{"x", "1"}}}},
      {"  ;note\r\nx=1\r\n", {{{"x", "1"}}}},
      {"abc", {{}}},
      {"k=1 ;k=2", {{{"k", "2"}}}},
      {"k=a;b", {{{"k", "a;b"}}}},
      {"=v ;k=1", {{{"k", "1"}}}},
      {"k=", {{{"k", ""}}}},
      {" k = v ; j = w \r\nz\r\ny=1", {{{"j", "w"}, {"k", "v"}}, {{"y", "1"}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parsed(std::string("[S]\r\n") + c.body), (Sections{{"S", c.records}})) << c.body;
  }
}

TEST(QVIniPlusRecords, SizesAndNames) {
  QVIniPlus packet;
  packet.Parse("[B]\r\nx=1\r\n[A]\r\n");
  // -1 means no such section, while 0 is a section without records.
  EXPECT_EQ(packet.GetSectionSize("Z"), -1);
  EXPECT_FALSE(packet.IsSectionExist("Z"));
  EXPECT_EQ(packet.GetSectionSize("A"), 0);
  EXPECT_EQ(packet.GetSectionSize("B"), 1);
  EXPECT_EQ(packet.GetSectionNames(), (QVStringVector{"A", "B"}));
  EXPECT_EQ(packet.GetField("Z", "x", 0), "");
  EXPECT_EQ(packet.GetField("B", "x", 1), "");
  EXPECT_EQ(packet.GetField("B", "x", -1), "");
  // The failed lookups above must not have created section Z.
  EXPECT_EQ(packet.size(), 2u);
}

TEST(QVIniPlusRecords, PutFieldAndPutProperty) {
  QVIniPlus packet;
  packet.PutField("S", "a", "1", 0);   // creates the section
  packet.PutField("S", "b", "2", 0);   // sets in record 0
  packet.PutField("S", "c", "3", -1);  // appends
  packet.PutField("S", "d", "4", 9);   // appends
  // Replaces record 1 as a whole: c goes and only e remains. The index -1 below appends.
  packet.PutProperty("S", Record({{"e", "5"}}), 1);
  packet.PutProperty("S", Record({{"f", "6"}}), -1);
  EXPECT_EQ(
      Content(packet),
      (Sections{{"S", {{{"a", "1"}, {"b", "2"}}, {{"e", "5"}}, {{"d", "4"}}, {{"f", "6"}}}}}));
  packet.PutProperty("S", packet["S"][0], 0);
  // The record comes from the list being extended, so the append has to cope with its source
  // moving when the list grows. The copy lands at index 4.
  packet.PutProperty("S", packet["S"][0], 9);
  EXPECT_EQ(packet.GetSectionSize("S"), 5);
  EXPECT_EQ(packet.GetField("S", "b", 4), "2");
}

TEST(QVIniPlusRecords, Getters) {
  QVIniPlus packet;
  packet.Parse("[S]\r\na=1\r\nb=2\r\n");
  QVProperty out = Record({{"old", "x"}});
  EXPECT_FALSE(packet.GetProperty(out, "S", 2));
  EXPECT_FALSE(packet.GetProperty(out, "S", -1));
  EXPECT_FALSE(packet.GetProperty(out, "T", 0));
  // A failed read leaves the caller's record alone; a successful one replaces it, so "old" is gone
  // afterwards.
  EXPECT_EQ(out.GetValue("old"), "x");
  EXPECT_TRUE(packet.GetProperty(out, "S", 1));
  EXPECT_EQ(Fields(out.begin(), out.end()), (Fields{{"b", "2"}}));
  EXPECT_TRUE(packet.GetProperty("T", 0).empty());
  EXPECT_EQ(packet.GetProperty("S", 0).GetValue("a"), "1");

  QVPropertyVector records;
  records.push_back(Record({{"z", "0"}}));
  EXPECT_FALSE(packet.GetVecProperty(records, "T"));
  EXPECT_EQ(records.size(), 1u);
  EXPECT_TRUE(packet.GetVecProperty(records, "S"));
  // Two, not three: the caller's list is replaced, not extended.
  EXPECT_EQ(records.size(), 2u);
  EXPECT_TRUE(packet.GetVecProperty("T").empty());
  EXPECT_EQ(packet.GetVecProperty("S").size(), 2u);
  EXPECT_FALSE(packet.IsSectionExist("T"));
}

TEST(QVIniPlusRecords, AddAppendsNeverMerges) {
  QVIniPlus packet;
  packet.Parse("[S]\r\na=1\r\n");
  QVIniPlus other;
  other.Parse("[S]\r\na=2\r\nb=3\r\n[T]\r\nc=4\r\n");
  packet.Add(other);
  EXPECT_EQ(Content(packet),
            (Sections{{"S", {{{"a", "1"}}, {{"a", "2"}}, {{"b", "3"}}}}, {"T", {{{"c", "4"}}}}}));
  // Adding a packet to itself must stop at the records it had at the start: S goes from 3 to 6 and
  // T from 1 to 2.
  packet.Add(packet);
  EXPECT_EQ(packet.GetSectionSize("S"), 6);
  EXPECT_EQ(packet.AddRecords("U", other["S"]), 2);
  // Returns the number of records appended, here U's own two, which makes four.
  EXPECT_EQ(packet.AddRecords("U", packet["U"]), 2);
  EXPECT_EQ(packet.GetSectionSize("U"), 4);
  // Replaces U's four records with the two that T has since the packet was added to itself.
  packet.SetVecProperty("U", packet["T"]);
  EXPECT_EQ(packet.GetSectionSize("U"), 2);
  packet.DeleteSection("U");
  EXPECT_FALSE(packet.IsSectionExist("U"));
}

TEST(QVIniPlusFile, LoadAndSave) {
  TempFolder folder;
  QVIniPlus packet;
  packet.Parse("[INFO]\r\nFUNNAM=X ;LGNNAM=u\r\n");
  const std::string path = folder.File("packet.txt");
  EXPECT_TRUE(packet.SaveToFile(path, true));
  EXPECT_EQ(TempFolder::Read(path), "[INFO]\r\nFUNNAM=X ;LGNNAM=u\r\n");
  QVIniPlus back;
  EXPECT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(Content(back), Content(packet));
  EXPECT_FALSE(back.LoadFromFile(folder.File("missing")));
  // The failed load keeps what was loaded before.
  EXPECT_EQ(Content(back), Content(packet));
}

}  // namespace
