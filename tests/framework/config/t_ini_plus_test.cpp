/*
 * Checks a sectioned text format in which a section holds a list of records, one per line, with
 * "key=value" fields each closed by " ;". Tests load text through Loaded and compare the records,
 * or fill an object and compare what ToStream writes; the round-trip tests do both. Line breaks
 * inside values travel as the markers kCr and kLf, since a raw break would end the record. Names
 * that would not read back are accepted in memory and refused when the text is written. Sections
 * and fields come out in sorted order, not in order of insertion.
 */
#include "framework/config/t_ini_plus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refused_name.h"

namespace {

using Record = TIniPlus::Record;
using Records = TIniPlus::RecordList;
using Names = std::vector<std::string>;

const std::string kCr = "<+Rx7Ytsc/>";
const std::string kLf = "<+Nx7Ytsc/>";

// With prepare set, line breaks inside values are turned into markers before the text is split
// into lines; without it each raw break ends a record.
TIniPlus Loaded(const std::string& text, bool prepare = false) {
  TIniPlus ini;
  ini.LoadStream(text, prepare);
  return ini;
}

TEST(TIniPlusText, LineBreaksInValuesBecomeMarkers) {
  TIniPlus ini;
  // CR LF and a lone CR share one marker, so the lone CR after "b" reads back as CR LF; only a
  // lone LF has a marker of its own. The field "j" is put second but written first because fields
  // are sorted.
  ini.PutField("S", "k", "a\r\nb\rc\nd", 0);
  ini.PutField("S", "j", "", 0);
  const std::string text = ini.ToStream();
  EXPECT_EQ(text, "[S]\r\nj= ;k=a" + kCr + "b" + kCr + "c" + kLf + "d ;\r\n");
  EXPECT_EQ(Loaded(text)["S"], (Records{{{"j", ""}, {"k", "a\r\nb\r\nc\nd"}}}));
}

// The format's limits: an empty record is written as " ;", which reads back as a comment, and a
// value holding " ;" is cut there.
TEST(TIniPlusText, EmptyRecordAndSeparatorInValueDoNotSurvive) {
  TIniPlus ini;
  ini.PutProperty("S", Record{}, 0);
  ini.PutField("S", "k", "a ;b=c", 1);
  // Read back, the line " ;" is trimmed to ";" and skipped as a comment, and "k=a ;b=c ;" is split
  // at its first " ;" into the two fields k=a and b=c.
  EXPECT_EQ(ini.ToStream(), "[S]\r\n ;\r\nk=a ;b=c ;\r\n");
  EXPECT_EQ(Loaded(ini.ToStream())["S"], (Records{{{"b", "c"}, {"k", "a"}}}));
}

// Blanks survive except at the start of a line (a first field name with a leading blank is
// refused).
TEST(TIniPlusText, BlanksAroundNamesAndValues) {
  TIniPlus ini;
  // The empty name sorts first, so " b" is not at the start of the line, where its blank would be
  // lost. The value "y " keeps its blank in front of the separator, hence the two blanks before
  // the semicolon.
  ini.PutProperty("S", Record{{"", "0"}, {" b", "y "}, {"a ", " x "}}, 0);
  EXPECT_EQ(ini.ToStream(), "[S]\r\n=0 ; b=y  ;a = x  ;\r\n");
  EXPECT_EQ(Loaded(ini.ToStream())["S"], ini["S"]);
}

// Before, a section name holding a marker came back with a raw line break, and the other names
// came back as comments, as other names or not at all.
TEST(TIniPlusText, NamesTheTextCannotCarryAreRefused) {
  struct Case {
    std::string section;
    Record record;
    std::string refused;
  };
  const Case cases[] = {
      {"a" + kLf + "b", {{"k", "1"}}, "a" + kLf + "b"},
      {"a" + kCr + "b", {{"k", "1"}}, "a" + kCr + "b"},
      {"", {{"k", "1"}}, ""},
      {"a\nb", {{"k", "1"}}, "a\nb"},
      {"a\rb", {{"k", "1"}}, "a\rb"},
      {"S", {{"#k", "1"}}, "#k"},
      {"S", {{"a", "1"}, {";k", "1"}}, ";k"},
      {"S", {{"k=j", "1"}}, "k=j"},
      {"S", {{"a ;b", "1"}}, "a ;b"},
      {"S", {{" k", "1"}}, " k"},
      {"S", {{"k\nj", "1"}}, "k\nj"},
      {"S", {{"k" + kLf, "1"}}, "k" + kLf},
  };
  for (const Case& c : cases) {
    TIniPlus ini;
    // Putting the record succeeds even with a bad name; the refusal comes from ToStream, which is
    // why only that call is wrapped.
    ini.PutProperty(c.section, c.record, 0);
    ExpectNameRefused([&] { ini.ToStream(); }, c.refused);
  }
}

TEST(TIniPlusText, OddNamesAndEmptySectionsRoundTrip) {
  TIniPlus ini;
  ini.PutProperty("S", Record{{"", "v"}, {" k", "1"}, {"k ", "2"}, {"[x", "y]"}}, 0);
  ini.PutProperty(" A ", Record{{"k", "1"}}, 0);
  ini.PutProperty("[a]", Record{{"k", "1"}}, 0);
  // Asking for the size of a missing section creates it, which is how these two sections come to
  // exist without records.
  ini.GetSectionSize("B");
  ini.GetSectionSize("z");  // the last section, empty
  for (const bool prepare : {false, true}) {
    TIniPlus back = Loaded(ini.ToStream(), prepare);
    EXPECT_EQ(back.ListSectionName(), ini.ListSectionName());
    for (const std::string& name : ini.ListSectionName()) EXPECT_EQ(back[name], ini[name]) << name;
  }
}

TEST(TIniPlusLoad, RecordsBeforeTheFirstHeaderJoinIt) {
  const TIniPlus ini = Loaded("x=1 ;\r\n[A]\r\ny=2 ;\r\n");
  EXPECT_EQ(ini.ListSectionName(), Names{"A"});
  EXPECT_EQ(Loaded("x=1 ;\r\n[A]\r\ny=2 ;\r\n")["A"], (Records{{{"x", "1"}}, {{"y", "2"}}}));
}

TEST(TIniPlusLoad, EmptyNameCarriesRecordsToTheNextHeader) {
  TIniPlus ini = Loaded("[]\r\nx=1 ;\r\n[B]\r\ny=2 ;");
  EXPECT_EQ(ini.ListSectionName(), Names{"B"});
  EXPECT_EQ(ini["B"], (Records{{{"x", "1"}}, {{"y", "2"}}}));
  // Records under an empty name wait for the next named header. Here none follows, so x=1 is
  // dropped and does not join the section before it.
  EXPECT_TRUE(Loaded("[A]\r\nk=1 ;\r\n[]\r\nx=1 ;\r\n").ListSectionName() == Names{"A"});
  EXPECT_TRUE(Loaded("[]\r\nx=1 ;\r\n").ListSectionName().empty());
}

TEST(TIniPlusLoad, HeadersWithoutRecords) {
  TIniPlus ini = Loaded("[A]\r\n[B]\r\nx=1 ;\r\n");
  EXPECT_EQ(ini.ListSectionName(), (Names{"A", "B"}));
  EXPECT_EQ(ini.GetSectionSize("A"), 0);
  EXPECT_EQ(ini.GetSectionSize("B"), 1);
  // Kept at the end as well (before, a last header without records was dropped).
  EXPECT_EQ(Loaded("[A]\r\nx=1 ;\r\n[B]\r\n").ListSectionName(), (Names{"A", "B"}));
  EXPECT_EQ(Loaded("[A]\r\nx=1 ;\r\n[B]").GetSectionSize("B"), 0);
}

TEST(TIniPlusLoad, RepeatedSectionName) {
  // A repeated header starts its section afresh: the later records replace the earlier ones, and a
  // repeated header without records leaves the section empty.
  EXPECT_EQ(Loaded("[A]\r\nx=1 ;\r\n[A]\r\ny=2 ;\r\n")["A"], (Records{{{"y", "2"}}}));
  EXPECT_EQ(Loaded("[A]\r\nx=1 ;\r\n[A]\r\n")["A"], Records{});
}

TEST(TIniPlusLoad, HeaderLinesAreTrimmedNamesAreNot) {
  TIniPlus ini = Loaded("  [ A ]  \r\nx=1 ;\r\n");
  EXPECT_EQ(ini.ListSectionName(), Names{" A "});
}

TEST(TIniPlusLoad, RecordLineParts) {
  struct Case {
    const char* line;
    Records records;
  };
  // A line is split at " ;" and each part at its first "=", so "a=1=2" gives the value "1=2". A
  // part without "=" adds no field, and the later of two equal names wins. A comment mark at the
  // start of the line drops the whole line; at the start of a later part it drops that part alone.
  // "abc" still counts as a record, an empty one.
  const Case cases[] = {
      {"a=1=2 ;b ;c=3 ;c=4 ;", {{{"a", "1=2"}, {"c", "4"}}}},
      {"#x=1 ;a=1 ;", {}},
      {";x=1 ;a=1 ;", {}},
      {"a=1 ;#b=2 ;;c=3 ;", {{{"a", "1"}}}},
      {"abc", {Record{}}},
      {"=v ;k= ;", {{{"", "v"}, {"k", ""}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Loaded(std::string("[S]\r\n") + c.line + "\r\n")["S"], c.records) << c.line;
  }
}

TEST(TIniPlusLoad, PreparedLineBreaks) {
  const std::string text = "k=line1\r\nline2 ;\r\n[A]\r\nm=2 ;\r\n";
  TIniPlus ini = Loaded(text, true);
  EXPECT_EQ(ini.ListSectionName(), Names{"A"});
  // The break after "line1" becomes a marker and then part of the value, so k=... is one record.
  // It stands before the first header and therefore joins "A".
  EXPECT_EQ(ini["A"], (Records{{{"k", "line1\r\nline2"}}, {{"m", "2"}}}));
  // Without preparing, the broken value is two records.
  EXPECT_EQ(Loaded(text)["A"].size(), 3u);
}

TEST(TIniPlusReplaceRetChar, StructureStaysValuesGetMarkers) {
  // A break is structure when it follows a closed field or a header, or when a "[" comes next;
  // other breaks belong to a value. "R" stands in for CR LF and "N" for a lone LF, so "a=1\r\n2 ;"
  // becomes "a=1R2 ;" while the break after " ;" stays.
  EXPECT_EQ(TIniPlus::ReplaceRetChar("", "R", "N"), "");
  EXPECT_EQ(TIniPlus::ReplaceRetChar("[A]\r\na=1\r\n2 ;\r\n[B]\nb=x\ny ;\n", "R", "N"),
            "[A]\r\na=1R2 ;\r\n[B]\nb=xNy ;\n");
  EXPECT_EQ(TIniPlus::ReplaceRetChar("a=1\r\n[B]", "R", "N"), "a=1\r\n[B]");
  // The field is not closed by " ;" and no header follows, so even the last break of the text
  // counts as part of the value.
  EXPECT_EQ(TIniPlus::ReplaceRetChar("a=1\r\n", "R", "N"), "a=1R");
  // A CR without LF is a line break of its own: the byte after it is kept.
  EXPECT_EQ(TIniPlus::ReplaceRetChar("a=x\ry ;", "R", "N"), "a=xRy ;");
  EXPECT_EQ(TIniPlus::ReplaceRetChar("a=x\r", "R", "N"), "a=xR");
  EXPECT_EQ(TIniPlus::ReplaceRetChar("a=x\r[B]", "R", "N"), "a=x\r[B]");
}

TEST(TIniPlusRecords, SectionSizeCreatesExistDoesNot) {
  TIniPlus ini;
  EXPECT_FALSE(ini.IsSectionExist("M"));
  EXPECT_EQ(ini.size(), 0u);
  // GetSectionSize inserts the missing section as a side effect, so the section then exists and
  // its header is written. IsSectionExist is the question to ask when nothing may change.
  EXPECT_EQ(ini.GetSectionSize("M"), 0);
  EXPECT_TRUE(ini.IsSectionExist("M"));
  EXPECT_EQ(ini.ToStream(), "[M]\r\n");
}

TEST(TIniPlusRecords, GetPropertyMergesIntoOut) {
  TIniPlus ini;
  ini.PutProperty("S", Record{{"a", "1"}, {"b", "2"}}, 0);
  Record out{{"b", "old"}, {"z", "keep"}};
  // Only record 0 exists, so index 1 leaves the target untouched. Index 0 then overwrites "b",
  // adds "a" and keeps "z", which the record does not hold.
  ini.GetProperty(out, "S", 1);
  EXPECT_EQ(out, (Record{{"b", "old"}, {"z", "keep"}}));
  ini.GetProperty(out, "S", 0);
  EXPECT_EQ(out, (Record{{"a", "1"}, {"b", "2"}, {"z", "keep"}}));
  EXPECT_EQ(ini.GetField("S", "b", 0), "2");
  EXPECT_EQ(ini.GetField("S", "q", 0), "");
  EXPECT_EQ(ini.GetField("T", "b", 0), "");
}

TEST(TIniPlusRecords, IndexesOutOfRangeAppendOrReadNothing) {
  TIniPlus ini;
  // Index 7 on a missing section gives record 0, and "b" joins "a" there. The puts at 1, -1 and -1
  // append c, d and e. The last call replaces record 0 as a whole, so both "a" and "b" are gone
  // and "f" stands alone.
  ini.PutField("S", "a", "1", 7);  // a missing section is created whatever the index
  ini.PutField("S", "b", "2", 0);
  ini.PutField("S", "c", "3", 1);  // index equal to the count appends
  ini.PutField("S", "d", "4", -1);
  ini.PutProperty("S", Record{{"e", "5"}}, -1);
  ini.PutProperty("S", Record{{"f", "6"}}, 0);
  EXPECT_EQ(ini["S"], (Records{{{"f", "6"}}, {{"c", "3"}}, {{"d", "4"}}, {{"e", "5"}}}));

  Record out{{"x", "y"}};
  ini.GetProperty(out, "S", -1);
  EXPECT_EQ(out, (Record{{"x", "y"}}));
  EXPECT_EQ(ini.GetField("S", "f", -1), "");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  EXPECT_EQ(ini.GetField("S", "f", -2147483647 - 1), "");
}

TEST(TIniPlusRecords, AddAppendsAndSetReplaces) {
  TIniPlus a = Loaded("[S]\r\nx=1 ;\r\n");
  const TIniPlus b = Loaded("[S]\r\ny=1 ;\r\ny=2 ;\r\n[T]\r\nz=1 ;\r\n");
  a.Add(b);
  EXPECT_EQ(a.GetSectionSize("S"), 3);
  EXPECT_EQ(a.GetSectionSize("T"), 1);
  // Source and target are the same object, so the loop must not chase the records it appends: S
  // goes from 3 to 6 and T from 1 to 2.
  a.Add(a);
  EXPECT_EQ(a.GetSectionSize("S"), 6);
  EXPECT_EQ(a.GetSectionSize("T"), 2);
  a.SetVecProperty("S", a["T"]);
  EXPECT_EQ(a["S"], (Records{{{"z", "1"}}, {{"z", "1"}}}));
  // Setting a section to its own records must leave them in place, so the count stays 2 and does
  // not fall to 0.
  a.SetVecProperty("S", a["S"]);
  EXPECT_EQ(a.GetSectionSize("S"), 2);
}

TEST(TIniPlusText, RoundTripOfATable) {
  TIniPlus ini;
  ini.PutProperty("PBPVCCOD", Record{{"COD", "01"}, {"NAM", "x y"}}, 0);
  ini.PutProperty("PBPVCCOD", Record{{"COD", "02"}, {"NAM", "a\nb"}}, 1);
  ini.PutProperty("STSCOD", Record{{"A", ""}}, 0);
  const std::string text = ini.ToStream();
  EXPECT_EQ(text, "[PBPVCCOD]\r\nCOD=01 ;NAM=x y ;\r\nCOD=02 ;NAM=a" + kLf +
                      "b ;\r\n[STSCOD]\r\nA= ;\r\n");
  EXPECT_EQ(Loaded(text).ToStream(), text);
  // Blanks before the first header are trimmed with its line, and the blank line at the end adds
  // no empty record.
  EXPECT_EQ(Loaded("  \t" + text + " \r\n").ToStream(), text);
}

}  // namespace
