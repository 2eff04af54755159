// Field definitions as the table writes them, and the shift-out form of double-byte text.
#include "comm/records/field_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/records/shift_out.h"
#include "package_fixtures.h"
#include "support/hex_bytes.h"
#include "support/thrown_text.h"

namespace qvcom {
namespace {

struct DefinitionCase {
  const char* text;
  int offset;
  int length;
  char type;
  char pad;
};

TEST(FieldDefinitionTest, ParsesOffsetLengthTypeAndPad) {
  const DefinitionCase cases[] = {
      {"5&3", 5, 3, 'l', ' '},    {"10&8D", 10, 8, 'D', ' '}, {"20&12F2", 20, 12, 'F', '2'},
      {"0&5l*", 0, 5, 'l', '*'},  {"0&5", 0, 5, 'l', ' '},    {"7&", 7, 0, 'l', ' '},
      {"1&2r#x", 1, 2, 'r', '#'},
  };
  for (const DefinitionCase& c : cases) {
    const FieldDefinition definition = ParseFieldDefinition(c.text);
    EXPECT_EQ(definition.offset, c.offset) << c.text;
    EXPECT_EQ(definition.length, c.length) << c.text;
    EXPECT_EQ(definition.type, c.type) << c.text;
    EXPECT_EQ(definition.pad, c.pad) << c.text;
  }
}

TEST(FieldDefinitionTest, ADefinitionWithoutAmpersandIsRefused) {
  EXPECT_EQ(comm_test::ThrownText([] { ParseFieldDefinition("5-3"); }),
            comm_test::Message("QVCM156 CHostPkgOpr: SNA字段表定义有误 ;5-3"));
}

struct ShiftCase {
  std::string value;
  int length;
  const char* form;
};

TEST(ShiftOutTest, RunsOfDoubleByteCharactersAreEnclosedWithinTheField) {
  const ShiftCase cases[] = {
      {"\xB0\xA1", 6, "0E B0 A1 0F"},
      {"\xB0\xA1\xB0\xA2", 6, "0E B0 A1 B0 A2 0F"},
      {"\xB0\xA1\xB0\xA2", 5, "0E B0 A1 0F"},  // the second character would leave no room
      {"\xB0\xA1", 3, ""},                     // no room for the first character
      {"a\xB0\xA1"
       "b",
       6, "61 0E B0 A1 0F 62"},
      {"a\xB0\xA1"
       "b",
       5, "61 0E B0 A1 0F"},
      {"abc", 2, "61 62"},
      {"ab\xB0", 6, "61 62"},  // a lead byte without its second byte ends the text
  };
  for (const ShiftCase& c : cases) {
    EXPECT_EQ(comm_test::ToHex(ToShiftOutForm(c.value, c.length)), c.form) << c.form;
  }
  EXPECT_EQ(WithoutShiftBytes(comm_test::HexBytes("0E B0 A1 0F 61")),
            "\xB0\xA1"
            "a");
}

// A call reads the thread's definitions through a view, without copying them: the view finds what
// the table holds at the time of the look-up, as the copy does at the time it was made.
TEST(FieldDefinitionTest, AViewReadsTheTableInPlace) {
  TIni table;
  table.LoadFromStream(comm_test::kLoginDefinitions);
  const IniFieldDefinitionTable copy(table);
  const IniFieldDefinitionView view(table);
  for (const char* interfaceName : {"NTUSRLGNZ", "ACCOUNTS", "$ERRORMSG$"}) {
    ASSERT_NE(view.Section(interfaceName), nullptr) << interfaceName;
    EXPECT_EQ(*view.Section(interfaceName), *copy.Section(interfaceName)) << interfaceName;
  }
  EXPECT_EQ(view.Section("NTUSRLGN"), nullptr);
  EXPECT_EQ(view.Value("NTUSRLGNZ", "LGNPWD"), "8&10");

  table.ReplaceSection("NTUSRLGNZ", {{"PkgLen", "4"}, {"USRNAM", "0&4"}});
  EXPECT_EQ(view.Value("NTUSRLGNZ", "LGNPWD"), "");
  EXPECT_EQ(view.Value("NTUSRLGNZ", "USRNAM"), "0&4");
  EXPECT_EQ(copy.Value("NTUSRLGNZ", "LGNPWD"), "8&10");
}

}  // namespace
}  // namespace qvcom
