// The DataProcessor's filters, delimited lines and format check over imported definitions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/packets/data_processor.h"
#include "qvplatform/literal_text.h"

namespace {

// Definition items: name:label:optional:kind:rule:minimum:maximum.
const DataProcessor& Processor() {
  // Built on the first call and shared by the tests, which is possible because it is const. The
  // filters look up their formats in section 20, while the format checks below are run against
  // section 21.
  static const DataProcessor processor(
      "[20]\r\n"
      "FMT=A:LabelA:N:C::1:5 ;B:LabelB:Y:N::0:3 ;ABCDEFGHI:Nine:Y:C::0:9\r\n"
      "[21]\r\n"
      "ONLY21=A:LabelA:N:C::1:5\r\n"
      "F1=NAME:Name:N:C::1:10\r\n"
      "F2=CNT:Count:N:N::1:3\r\n"
      "F3=AMT:Amount:N:C:JGT0:1:16\r\n"
      "F4=CITY:City:Y:C:I^PROV:0:20 ;PROV:Province:Y:C::0:20\r\n"
      "F5=A:Alpha:N:C::0:5\r\n"
      "F6=K:Kind:N:X::1:5\r\n"
      "F7=K:Kind:N:X:L:1:5\r\n"
      "F8=B:Bee:N:C::1:2 ;A:Ay:N:N::1:2\r\n"
      "F9=M:Mail:Y:C:E:0:35 ;S:Acc:Y:C:SAL_ACC:0:16 ;T:Time:Y:C:T:0:6 ;D:Date:Y:C:D:0:8 ;"
      "BK:Bank:Y:C:B:0:40 ;P:Prov:Y:C:P:0:20\r\n");
  return processor;
}

// A message as its composed text; the kind texts marked so that they show where they stand.
std::string Localize(const std::string& text, bool plain) {
  // The marks tell the two uses apart: in "QVFR026  ;Name ;10 ;<QVFR022>" the inner id was
  // localized with plain set and then placed in the outer message, which was localized without it.
  return plain ? "<" + text + ">" : text;
}

TEST(DataProcessorFilters, FiltersKeepDefinedFieldsWithValues) {
  const DataProcessor& p = Processor();
  // A goes because its value is only blanks and X because FMT does not define it, while B keeps
  // its value with the blanks around it.
  DataProcessor::Record record{{"A", "   "}, {"B", " x "}, {"X", "1"}};
  EXPECT_TRUE(p.Filter(record, "FMT"));
  EXPECT_EQ(record, (DataProcessor::Record{{"B", " x "}}));

  QVProperty property;
  property["A"] = "1";
  property["Z"] = "2";
  EXPECT_TRUE(p.Filter(property, "FMT"));
  EXPECT_EQ(property.size(), 1u);
  EXPECT_EQ(property.GetValue("A"), "1");
  QVProperty empty;
  EXPECT_TRUE(p.Filter(empty, "FMT"));

  std::vector<DataProcessor::Record> none;
  // An empty list of rows gives false, unlike the single empty property above, which gives true.
  EXPECT_FALSE(p.Filter(none, "FMT"));
  QVPropertyVector noRows;
  EXPECT_FALSE(p.Filter(noRows, "FMT"));
  std::vector<DataProcessor::Record> rows{{{"A", "1"}, {"C", "2"}}, {{"B", ""}}};
  EXPECT_TRUE(p.Filter(rows, "FMT"));
  // A row that loses all its items stays as an empty row, so the number and order of rows do not
  // change.
  EXPECT_EQ(rows, (std::vector<DataProcessor::Record>{{{"A", "1"}}, {}}));

  // A format of another section, or none, changes nothing.
  DataProcessor::Record kept{{"A", "1"}, {"X", "2"}};
  EXPECT_FALSE(p.Filter(kept, "ONLY21"));
  EXPECT_FALSE(p.Filter(kept, "NOPE"));
  EXPECT_EQ(kept.size(), 2u);
}

TEST(DataProcessorFilters, LinesKeepTheirDefinedItemsWithValues) {
  const DataProcessor& p = Processor();
  const std::map<std::string, FldDef> fields = {{"A", {}}, {"B", {}}, {"ABCDEFGHI", {}}};
  // The separator goes with a dropped last item, but one that already ended the line is kept.
  // Names count with their blanks, so " A" is not A. The ten-character ABCDEFGHIJ passes for the
  // defined nine-character ABCDEFGHI, while eight characters do not. A line starting with # is
  // left untouched.
  const struct {
    const char* line;
    std::string result;
  } cases[] = {
      {"A=1 ;X=2 ;B=3", "A=1 ;B=3"},
      {"A=1 ;B=2 ;X=3", "A=1 ;B=2"},
      {"A=1 ;B=2 ;", "A=1 ;B=2 ;"},
      {"X=1 ;A=1 ;", "A=1 ;"},
      {"A=x ;B= ;B=   ;noequals ; A=2", "A=x"},
      {"ABCDEFGHIJ=1 ;ABCDEFGH=2", "ABCDEFGHIJ=1"},
      {"X=1 ;Y=2", ""},
      {"#A=1 ;X=2", "#A=1 ;X=2"},
      {"", ""},
  };
  // The buffer comes from new[] because ProcessLine may put a larger one in its place; the test
  // frees whichever it holds at the end.
  char* buffer = new char[4000];
  int size = 4000;
  for (const auto& c : cases) {
    std::string line = c.line;
    EXPECT_TRUE(p.ProcessLine(line, fields, buffer, size));
    EXPECT_EQ(line, c.result) << c.line;
  }
  // A longer line replaces the buffer with one of its own length + 1, which later lines keep.
  std::string longLine = "A=" + std::string(4998, 'x');
  EXPECT_TRUE(p.ProcessLine(longLine, fields, buffer, size));
  // The line is 2 + 4998 = 5000 bytes, so the new size is 5001.
  EXPECT_EQ(size, 5001);
  EXPECT_EQ(longLine.size(), 5000u);
  std::string shortLine = "B=1 ;X=1";
  EXPECT_TRUE(p.ProcessLine(shortLine, fields, buffer, size));
  EXPECT_EQ(shortLine, "B=1");
  EXPECT_EQ(size, 5001);
  delete[] buffer;
}

TEST(DataProcessorFilters, BuffersKeepCommentsAndEmptyLines) {
  const DataProcessor& p = Processor();
  std::string out = "untouched";
  const std::string text = "#comment ;X=1\r\n\r\nA=1 ;X=2 ;B=  \r\n" + std::string(5000, 'y');
  const int length = p.ProcessBuf(text, out, "FMT");
  EXPECT_EQ(length, static_cast<int>(out.size()));
  // A line that was empty from the start keeps its CR LF, whereas the last line, 5000 bytes
  // without an equals sign, leaves nothing behind.
  EXPECT_EQ(out, "#comment ;X=1\r\n\r\nA=1\r\n");
  std::string same = "untouched";
  // Empty text and a format missing from section 20 both give -1, and the output string is not
  // touched.
  EXPECT_EQ(p.ProcessBuf("", same, "FMT"), -1);
  EXPECT_EQ(p.ProcessBuf("A=1", same, "ONLY21"), -1);
  EXPECT_EQ(same, "untouched");
}

TEST(DataProcessorFilters, FormatChecksReportTheFirstFaultOfEveryRecord) {
  const DataProcessor& p = Processor();
  // The same check has to accept district names in either code page, so one name is in simplified
  // and the other in traditional bytes.
  const std::string beijing = platform::Cp936(u8"北京市");
  const std::string chongqing = platform::Cp950(u8"重慶市");
  // Each record adds one entry to the errors, empty when it passes. Lines starting with # and
  // empty lines add none, so "NAME=a", an empty line and "NAME=" give two entries. In F8 both
  // fields are wrong, B with 3 characters where 2 are allowed, yet the one entry is about A,
  // although B comes first in the definition and in the text.
  const struct {
    const char* format;
    std::string text;
    std::vector<std::string> errors;
  } cases[] = {
      {"F1", "NAME=abc\r\nX=1\r\nNAME=x\r\n", {"", "QVFR018  ;Name", ""}},
      {"F1", "#HDR=1\r\nNAME=abc", {""}},
      {"F1", "NAME=abcdefghijk", {"QVFR026  ;Name ;10 ;<QVFR022>"}},
      {"F1", "NAME=a\r\n\r\nNAME=", {"", "QVFR025  ;Name ;1 ;<QVFR022>"}},
      {"F2", "CNT=1.5", {"QVFR020  ;Count"}},
      {"F2", "CNT=", {"QVFR025  ;Count ;1 ;<QVFR021>"}},
      {"F3", "AMT=abc\r\nAMT=0\r\nAMT=-5\r\nAMT=12.5", {"QVFR027", "QVFR028", "QVFR028", ""}},
      {"F4", "PROV=" + beijing + " ;CITY=\r\nPROV=" + chongqing, {"", ""}},
      {"F4", "PROV=Other ;CITY=Nowhere\r\nPROV=Other", {"QVFR032", ""}},
      {"F4", "PROV=" + beijing + " ;CITY=Nowhere", {"QVFR032"}},
      {"F5", "A=x", {"QVFR019  ;Alpha"}},
      {"F6", "K=x", {"QVFR024  ;Kind"}},
      {"F7", "K=abcdef", {"QVFR026  ;Kind ;5 ;<QVFR023>"}},
      {"F8", "B=xxx ;A=x1", {"QVFR020  ;Ay"}},
      {"F9",
       "M=bad\r\nS=12345\r\nS=123456789012\r\nT=256000\r\nD=20240230\r\nBK=Company",
       {"QVFR030", "QVFR035", "", "QVFR033", "QVFR029", "QVFR034"}},
      {"F9",
       "M=a@b ;BK=" + platform::Cp936(u8"某某支行") + " ;P=" + platform::Cp936(u8"广东省"),
       {""}},
      {"F9", "P=Nowhere", {"QVFR031"}},
  };
  for (const auto& c : cases) {
    // The entry already in the list shows that CheckFormat appends and does not clear what earlier
    // calls reported.
    std::vector<std::string> errors{"earlier"};
    const bool allPassed = p.CheckFormat(c.text, c.format, errors, 21, Localize);
    std::vector<std::string> expected{"earlier"};
    expected.insert(expected.end(), c.errors.begin(), c.errors.end());
    EXPECT_EQ(errors, expected) << c.format << " " << c.text;
    // The return value must be true exactly when every record's entry is empty.
    bool none = true;
    for (const std::string& e : c.errors) none = none && e.empty();
    EXPECT_EQ(allPassed, none) << c.text;
  }
  std::vector<std::string> errors;
  // Without any text there is no record to check, so even an unknown format passes; with a record
  // the same format is an error.
  EXPECT_TRUE(p.CheckFormat("", "NOPE", errors, 21, Localize));
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(p.CheckFormat("A=1", "NOPE", errors, 21, Localize));
  EXPECT_EQ(errors, std::vector<std::string>{"QVFR017  ;NOPE"});
  errors.clear();
  // FMT exists, but in section 20, and the check asks for section 21.
  EXPECT_FALSE(p.CheckFormat("A=1", "FMT", errors, 21, Localize));
}

TEST(DataProcessorFilters, ValueTestsOfTheRules) {
  EXPECT_TRUE(DataProcessor::IsDistrict(platform::Cp936(u8"北京市")));
  EXPECT_TRUE(DataProcessor::IsDistrict(platform::Cp950(u8"重慶市")));
  // A district must match a full name exactly: leaving off the last character or adding a blank
  // fails.
  EXPECT_FALSE(DataProcessor::IsDistrict(platform::Cp936(u8"北京")));
  EXPECT_FALSE(DataProcessor::IsDistrict(platform::Cp936(u8"北京市") + " "));
  EXPECT_TRUE(DataProcessor::IsBankName(platform::Cp950(u8"中國銀聯")));
  // Unlike a district, a bank name only has to contain a known word, so text around it does no
  // harm.
  EXPECT_TRUE(DataProcessor::IsBankName("x" + platform::Cp936(u8"信托") + "y"));
  EXPECT_TRUE(DataProcessor::IsBankName(platform::Cp936(u8"清算")));
  EXPECT_FALSE(DataProcessor::IsBankName("Company"));
  // Just these three lengths pass; the loop below tries their neighbours and the empty value.
  for (size_t length : {12u, 14u, 16u})
    EXPECT_TRUE(DataProcessor::IsSAL_ACC(std::string(length, '1')));
  for (size_t length : {0u, 11u, 13u, 15u, 17u}) {
    EXPECT_FALSE(DataProcessor::IsSAL_ACC(std::string(length, '1')));
  }
}

}  // namespace
