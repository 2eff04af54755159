/*
 * Checks an ini whose sections each hold one record, as text, in memory and on disk. Parsed
 * content is turned into plain maps, so whole results compare by value, and round trips write an
 * ini, parse the text and compare both contents. The writer must refuse names that would read back
 * as something else. Several reading rules differ from those of the packet format, so the cases of
 * one do not carry over to the other.
 */
#include "framework/config/qv_ini.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "refused_name.h"
#include "temp_folder.h"

namespace {

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// The parsed content as plain maps, for comparison.
Sections Content(const QVIni& ini) {
  Sections out;
  for (const auto& [name, record] : ini) {
    // Makes the entry even when the record is empty, so that empty sections are compared too.
    auto& fields = out[name];
    for (const auto& [key, value] : record) fields[key] = value;
  }
  return out;
}

Sections Parsed(const std::string& text) {
  QVIni ini;
  ini.Parse(text);
  return Content(ini);
}

TEST(QVIniParse, SectionsAndRecords) {
  struct Case {
    const char* text;
    Sections sections;
  };
  // Entries without a named section wait for the next named header: a=1 before [S] lands in S, and
  // x=1 after "[]" lands in B. With no such header to follow, they are dropped. A header with
  // blanks around it is not one here, so " [A]" leaves the entries in S. A repeated header
  // replaces its section.
  const Case cases[] = {
      {"a=1\r\n[S]\r\nb=2", {{"S", {{"a", "1"}, {"b", "2"}}}}},
      {"[A]\r\n[B]\r\nx=1", {{"A", {}}, {"B", {{"x", "1"}}}}},
      // An empty section is kept wherever it stands (before, a last one was dropped).
      {"[A]\r\nx=1\r\n[B]", {{"A", {{"x", "1"}}}, {"B", {}}}},
      {"[A]\r\nx=1\r\n[A]", {{"A", {}}}},
      {"[]\r\nx=1\r\n[B]\r\ny=2", {{"B", {{"x", "1"}, {"y", "2"}}}}},
      {"[A]\r\nk=1\r\n[]\r\nx=1", {{"A", {{"k", "1"}}}}},
      {"[S]\r\n [A]\r\nx=1\r\n[A] \r\ny=2", {{"S", {{"x", "1"}, {"y", "2"}}}}},
      {"[ A ]\r\nx=1", {{" A ", {{"x", "1"}}}}},
      {"[S]\r\nk=1 ;k=2", {{"S", {{"k", "2"}}}}},
      {"[S]\r\nk = v ;x", {{"S", {{"k", "v"}}}}},
      {"[S]\r\nk=a=b", {{"S", {{"k", "a=b"}}}}},
      {"[S]\r\nk=x;y", {{"S", {{"k", "x;y"}}}}},
      {"[S]\r\n;k=1\r\n#j=1\n\n = v \r\n", {{"S", {{"", "v"}}}}},
      {"[S]\r\nk=1\r\n[T]\r\nt=1\r\n[S]\r\nj=2", {{"S", {{"j", "2"}}}, {"T", {{"t", "1"}}}}},
      {"[S]\nk=a<+Rx7Ytsc/>b<+Nx7Ytsc/>c \n", {{"S", {{"k", "a\r\nb\nc"}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.sections) << c.text;
}

TEST(QVIniText, WritesInNameOrder) {
  QVIni ini;
  ini.Parse("[b]\r\nz=1\r\ny=2\r\n[a]\r\nq=3");
  EXPECT_EQ(ini.ToString(), "[a]\r\nq=3\r\n[b]\r\ny=2\r\nz=1\r\n");
  EXPECT_EQ(QVIni().ToString(), "");
}

// Mended: line breaks inside values are written as markers, so that the reader gets the value
// back instead of splitting the entry.
TEST(QVIniText, LineBreaksInValuesRoundTrip) {
  QVIni ini;
  ini["S"]["k"] = "a\r\nb\nc";
  ini["S"]["cr"] = "x\ry\r";
  const std::string text = ini.ToString();
  // The value of cr ends in CR, so the line closes with CR CR LF. The reader takes off only one
  // CR, and the value keeps its own.
  EXPECT_EQ(text, "[S]\r\ncr=x\ry\r\r\nk=a<+Rx7Ytsc/>b<+Nx7Ytsc/>c\r\n");
  QVIni back;
  back.Parse(text);
  EXPECT_EQ(Content(back), Content(ini));
}

// The format's limit: a value holding " ;" reads back as two items.
TEST(QVIniText, SeparatorInsideAValueSplitsIt) {
  QVIni ini;
  ini["S"]["k"] = "a ;m=b";
  EXPECT_EQ(ini.ToString(), "[S]\r\nk=a ;m=b\r\n");
  QVIni back;
  back.Parse(ini.ToString());
  EXPECT_EQ(Content(back), (Sections{{"S", {{"k", "a"}, {"m", "b"}}}}));
}

// Before, these were written as they stand and came back as comments, headers or other keys.
TEST(QVIniText, NamesTheTextCannotCarryAreRefused) {
  // "[k" with the value "v]" would be written as "[k=v]", a header. An empty section name is
  // refused because the reader does not store a section under "[]".
  const RefusedEntry cases[] = {
      {"S", ";k", "1", ";k"}, {"S", "#k", "1", "#k"},     {"S", "[k", "v]", "[k"},
      {"S", "[", "]", "["},   {"S", "k=j", "1", "k=j"},   {"S", "a ;b", "1", "a ;b"},
      {"S", " k", "1", " k"}, {"S", "k ", "1", "k "},     {"S", "k\nj", "1", "k\nj"},
      {"", "k", "1", ""},     {"a\nb", "k", "1", "a\nb"},
  };
  for (const RefusedEntry& c : cases) {
    QVIni ini;
    ini[c.section][c.key] = c.value;
    ExpectNameRefused([&] { ini.ToString(); }, c.refused);
  }
}

TEST(QVIniText, OddNamesAndEmptySectionsRoundTrip) {
  QVIni ini;
  // Without a closing bracket in the value, the line "[k=v" is no header and reads back as a key.
  ini["S"]["[k"] = "v";
  // An empty key is allowed here: it is written as "=" and read back under the empty name.
  ini["S"][""] = "";
  ini["S"]["\tk"] = "1";
  ini["S"]["k\r"] = "2";
  ini[" A "]["k"] = "1";
  ini["[a]"]["k"] = "1";
  ini["a\rb"]["k"] = "1";
  ini["z"];  // the last section, empty
  ini["B"];
  QVIni back;
  back.Parse(ini.ToString());
  EXPECT_EQ(Content(back), Content(ini));
}

TEST(QVIniAccess, SectionsAndProperties) {
  QVIni ini;
  ini.Parse("[S]\r\nk=1");
  EXPECT_EQ(ini.GetProperty("S", "k"), "1");
  EXPECT_EQ(ini.GetProperty("S", "q"), "");
  EXPECT_EQ(ini.GetProperty("T", "k"), "");
  // Looking up absent keys and sections must not create them, so the counts stay at one.
  EXPECT_EQ(ini.size(), 1u);
  EXPECT_EQ(ini["S"].size(), 1u);

  QVProperty out;
  out["old"] = "1";
  EXPECT_FALSE(ini.GetSection("T", out));
  EXPECT_EQ(out.GetValue("old"), "1");
  EXPECT_TRUE(ini.GetSection("S", out));
  // The section replaces the record's content and is not merged into it.
  EXPECT_FALSE(out.ContainsKey("old"));
  EXPECT_EQ(out.GetValue("k"), "1");

  out["n"] = "2";
  ini.SetSection("T", out);
  EXPECT_EQ(ini.GetProperty("T", "n"), "2");
  // Deleting an absent section changes nothing.
  ini.DeleteSection("absent");
  EXPECT_EQ(ini.size(), 2u);
  ini.DeleteSection("S");
  EXPECT_EQ(Content(ini), (Sections{{"T", {{"k", "1"}, {"n", "2"}}}}));
}

TEST(QVIniFile, LoadAndSave) {
  TempFolder folder;
  QVIni ini;
  ini.Parse("[S]\r\nk=1");
  EXPECT_FALSE(ini.LoadFromFile(folder.File("missing.ini")));
  EXPECT_EQ(ini.GetProperty("S", "k"), "1");

  const std::string path = folder.File("saved.ini");
  EXPECT_TRUE(ini.SaveToFile(path, false));
  EXPECT_EQ(TempFolder::Read(path), "[S]\r\nk=1\r\n");
  QVIni back;
  EXPECT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(Content(back), Content(ini));

  TempFolder::Write(path, "");
  // An empty file loads successfully and clears the earlier content; only the missing file above
  // fails and keeps it.
  EXPECT_TRUE(back.LoadFromFile(path));
  EXPECT_TRUE(back.empty());
  // The 14 bytes include the NUL at index 8. Reading stops there, so j=2 is not seen.
  TempFolder::Write(path, std::string("[S]\r\nk=1\0\r\nj=2", 14));
  EXPECT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(Content(back), (Sections{{"S", {{"k", "1"}}}}));
  // Saving an empty ini succeeds and leaves an empty file in place of the old text.
  EXPECT_TRUE(QVIni().SaveToFile(path, true));
  EXPECT_EQ(TempFolder::Read(path), "");
}

}  // namespace
