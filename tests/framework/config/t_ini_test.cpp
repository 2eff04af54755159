/*
 * Checks a sectioned text format with one "key=value" entry per line. Within a section entries
 * keep their order and duplicates, while the sections themselves are sorted by byte. Tests load
 * text or write entries, then look at them through the list, map and single-value accessors and
 * through ToString. These views differ on purpose: a single look-up takes the first of several
 * equal keys, the map form the last.
 */
#include "framework/config/t_ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refused_name.h"

namespace {

using Entries = TIni::EntryList;
using Keys = std::vector<std::string>;

TEST(TIniLoad, BlocksMergeAndDropsLinesOutsideSections) {
  TIni ini;
  // x=0 stands before any header and is dropped, and "[B]" vanishes because it holds no entry. The
  // second "[A]" adds to the first. The line "k = v = w" is split at its first "=" and the blanks
  // around both halves go.
  ini.LoadFromStream("x=0\n[A]\nk = v = w\n;comment\n#k2=1\n[B]\n[A]\nk=2\n");
  EXPECT_EQ(ini.ListSection(), Keys{"A"});
  EXPECT_EQ(ini.GetProperty("A", "k"), "v = w");
  EXPECT_EQ(ini.GetSectionAsProperty("A"), (TIni::StringMap{{"k", "2"}}));
  EXPECT_EQ(ini.ListKey("A"), (Keys{"k", "k"}));
  EXPECT_EQ(ini.ToString(), "[A]\r\nk=v = w\r\nk=2\r\n");
}

TEST(TIniLoad, LineEndsAndInnerCr) {
  TIni ini;
  // Blanks and CRs at the end of a line are trimmed together, so "b=2  \r\r" gives "2". A CR
  // inside a line is kept as data, as the second text shows; that load also replaces the entries
  // of the first.
  ini.LoadFromStream("[S]\r\na=1\nb=2  \r\r\nc=3");
  EXPECT_EQ(ini.GetSection("S"), (Entries{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  ini.LoadFromStream("[S]\na=1\rb=2\n");
  EXPECT_EQ(ini.GetSection("S"), (Entries{{"a", "1\rb=2"}}));
}

TEST(TIniLoad, HeadersCommentsAndOddLines) {
  TIni ini;
  // Trimming takes blanks but not tabs, so the tab key keeps both of its tabs. "[open" lacks its
  // closing bracket and becomes a key with an empty value. "[ ]" trims to an empty name, so z=1
  // belongs to no section and is lost.
  ini.LoadFromStream(
      "  [ N ]  \nk=v\n[open\n  ;c=1\nk2=a ;b\n\tt\t=\tv\t\n=only\nbare\n[ ]\nz=1\n[M]\nm=1\n");
  EXPECT_EQ(ini.ListSection(), (Keys{"M", "N"}));
  EXPECT_EQ(ini.GetSection("N"), (Entries{{"k", "v"},
                                          {"[open", ""},
                                          {"k2", "a ;b"},
                                          {"\tt\t", "\tv\t"},
                                          {"", "only"},
                                          {"bare", ""}}));
  EXPECT_EQ(ini.GetSection("M"), (Entries{{"m", "1"}}));
}

TEST(TIniLoad, SectionsSortByteWise) {
  TIni ini;
  ini.LoadFromStream("[b]\nk=1\n[B]\nk=1\n[a]\nk=1\n[ab]\nk=1\n");
  EXPECT_EQ(ini.ListSection(), (Keys{"B", "a", "ab", "b"}));
  EXPECT_EQ(ini.ToString(), "[B]\r\nk=1\r\n[a]\r\nk=1\r\n[ab]\r\nk=1\r\n[b]\r\nk=1\r\n");
  // A negative position is treated as 0, while one at or past the end gives an empty name.
  EXPECT_EQ(ini.GetSectionName(-1), "B");
  EXPECT_EQ(ini.GetSectionName(2), "ab");
  EXPECT_EQ(ini.GetSectionName(ini.GetSize()), "");
  EXPECT_EQ(TIni().GetSectionName(0), "");
}

TEST(TIniAccess, InsertingAccessorsLeaveEmptySections) {
  TIni ini;
  // Look-ups by key or value leave a missing section missing. The list and map accessors further
  // down insert it, and HasSection still says no because it asks for entries, though GetSize and
  // ToString count the empty section.
  EXPECT_EQ(ini.GetProperty("P", "k"), "");
  EXPECT_FALSE(ini.ContainsKey("P", "k"));
  EXPECT_EQ(ini.GetKey("P", ""), "");
  EXPECT_FALSE(ini.HasSection("P"));
  EXPECT_EQ(ini.GetSize(), 0);

  EXPECT_TRUE(ini.GetSectionAsProperty("X").empty());
  EXPECT_TRUE(ini.GetSection("Y").empty());
  EXPECT_TRUE(ini.ListKey("Z").empty());
  EXPECT_EQ(ini.GetSize(), 3);
  EXPECT_FALSE(ini.HasSection("X"));
  EXPECT_EQ(ini.ToString(), "[X]\r\n[Y]\r\n[Z]\r\n");
}

TEST(TIniAccess, WritesAndLookUps) {
  TIni ini;
  ini.LoadFromStream("[S]\nk=1\nj=2\nk=3\n");
  // Only the first "k" is changed; the duplicate further down keeps "3". The blanks stay because
  // trimming happens when text is loaded, not on a write.
  ini.WriteProperty("S", "k", " new ");
  EXPECT_EQ(ini.GetSection("S"), (Entries{{"k", " new "}, {"j", "2"}, {"k", "3"}}));
  EXPECT_EQ(ini.GetKey("S", "3"), "k");
  EXPECT_TRUE(ini.ContainsKey("S", "j"));
  ini.WriteProperty("T", "a", "1");
  EXPECT_EQ(ini.GetSection("T"), (Entries{{"a", "1"}}));
  // AddProperty appends without looking for equal keys, so "a" appears twice. The map overload of
  // WriteProperty below replaces the whole section instead, and an empty map leaves a section that
  // is listed but holds nothing.
  ini.AddProperty("T", {{"b", "2"}, {"a", "9"}});
  EXPECT_EQ(ini.GetSection("T"), (Entries{{"a", "1"}, {"a", "9"}, {"b", "2"}}));
  ini.WriteProperty("T", TIni::StringMap{{"z", "0"}});
  EXPECT_EQ(ini.GetSection("T"), (Entries{{"z", "0"}}));
  ini.WriteProperty("T", TIni::StringMap{});
  EXPECT_EQ(ini.ListSection(), (Keys{"S", "T"}));
  EXPECT_FALSE(ini.HasSection("T"));
  ini.AddSection("S", {" q = w ", "bare"});
  EXPECT_EQ(ini.ListKey("S"), (Keys{"k", "j", "k", "q", "bare"}));
}

TEST(TIniText, RoundTripKeepsEntries) {
  TIni ini;
  ini.WriteProperty("S", "a", "1");
  ini.WriteProperty("S", "b", "x=y");
  ini.WriteProperty("R", "c", "");
  // Names that merely look odd are carried.
  ini.WriteProperty("S", "[k", "v");
  ini.WriteProperty("S", "", "empty key");
  ini.WriteProperty("S", "k;#", "1");
  ini.WriteProperty("[a]", "k", "1");
  // A CR is carried inside a section name, and at the end of a key too, because the "=" after it
  // keeps it from being trimmed with the line end.
  ini.WriteProperty("a\rb", "k\r", "1");
  TIni back;
  back.LoadFromStream(ini.ToString());
  EXPECT_EQ(back.ToString(), ini.ToString());
  EXPECT_EQ(back.GetSection("S"), ini.GetSection("S"));
}

// Before, these were written as they stand and came back as comments, headers, other names or
// not at all.
TEST(TIniText, NamesTheTextCannotCarryAreRefused) {
  // The key "[k" is refused only together with a value ending in "]": the line "[k=v]" would read
  // as a header. Blanks and a CR after the bracket do not help, since they are trimmed first.
  const RefusedEntry cases[] = {
      {"S", ";k", "1", ";k"},     {"S", "#k", "1", "#k"},     {"S", "[k", "v]", "[k"},
      {"S", "[k", "v] \r", "[k"}, {"S", "k=j", "1", "k=j"},   {"S", " k", "1", " k"},
      {"S", "k ", "1", "k "},     {"S", "k\nj", "1", "k\nj"}, {"", "k", "1", ""},
      {" S", "k", "1", " S"},     {"S ", "k", "1", "S "},     {"a\nb", "k", "1", "a\nb"},
  };
  for (const RefusedEntry& c : cases) {
    TIni ini;
    ini.WriteProperty(c.section, c.key, c.value);
    ExpectNameRefused([&] { ini.ToString(); }, c.refused);
  }
}

}  // namespace
