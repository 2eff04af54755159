// The field format check: the derived format of a field and the check of its value.
#include "sdk/engine/field_format.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_engine_environment.h"

namespace {

using engine_test::FakeEngineEnvironment;

// Checks how a field's format is derived from its short code or its definition item, and how a
// value is then judged against that format. The first test compares the derived type, lengths and
// scale; the second passes whole "label&code" entries to CheckField and looks at the result, the
// error text, the value afterwards and the definition. Both run over tables, so a new rule is
// covered by adding a row.
TEST(FieldFormatTest, TheFormatComesFromTheItemOrTheCodesLetters) {
  // In a code the leading digits give the maximum length and the letters the type: "12MF3" is 12
  // long, and the 3 after F replaces the scale of 2 that M alone gives. D goes before C in "DC". A
  // blank FIELD_TYPE switches the whole item off, so "20C" keeps 20 although the item says 12.
  const struct {
    const char* code;
    DefinitionItems item;
    FieldFormat format;  // type, minimum, maximum, scale
  } cases[] = {
      {"20*", {}, {5001, 0, 20, 0}},
      {"8D", {}, {5003, 0, 8, 0}},
      {"35C", {}, {5004, 0, 35, 0}},
      {"15M", {}, {5005, 0, 15, 2}},
      {"17F4", {}, {5005, 0, 17, 4}},
      {"10N", {}, {5006, 0, 10, 0}},
      {"6", {}, {5007, 0, 6, 0}},
      {"C", {}, {5004, 0, 0, 0}},
      {"DC", {}, {5003, 0, 0, 0}},
      {"12MF3", {}, {5005, 0, 12, 3}},
      {"", {}, {5007, 0, 0, 0}},
      // FIELD_TYPE given: the item's attributes, the code only where they are blank or 0.
      {"15M", {{"FIELD_TYPE", "5005"}}, {5005, 0, 15, 2}},
      {"17F4",
       {{"FIELD_TYPE", "5005"}, {"FIELD_MAXLEN", "0"}, {"FIELD_SCALE", "3"}},
       {5005, 0, 17, 3}},
      {"15", {{"FIELD_TYPE", "5005"}}, {5005, 0, 15, 0}},
      {"20C",
       {{"FIELD_TYPE", " 5009 "}, {"FIELD_MINLEN", "2"}, {"FIELD_MAXLEN", "12"}},
       {5009, 2, 12, 0}},
      {"20C", {{"FIELD_TYPE", "  "}, {"FIELD_MAXLEN", "12"}}, {5004, 0, 20, 0}},
  };
  for (const auto& c : cases) {
    const FieldFormat f = DeriveFieldFormat(c.code, c.item);
    EXPECT_EQ(f.type, c.format.type) << c.code;
    EXPECT_EQ(f.minimumLength, c.format.minimumLength) << c.code;
    EXPECT_EQ(f.maximumLength, c.format.maximumLength) << c.code;
    EXPECT_EQ(f.scale, c.format.scale) << c.code;
  }
}

TEST(FieldFormatTest, ValuesAreCheckedAgainstTheirFieldsFormat) {
  FakeEngineEnvironment environment;
  // Only currency 10 is known, so the 5002 rows accept "10" and refuse "11".
  environment.newHostParams["SYCCYNBR"] = {{"10", "RMB"}};
  // A code without digits has maximum length 0, so "Name&C" refuses even "x". The 5010 row gains a
  // leading 0x0c byte on success; its literal is split there because the hex escape would
  // otherwise swallow the letters ABC.
  const struct {
    const char* entry;
    DefinitionItems item;
    std::string value;
    std::string error;  // empty: passes
    std::string valueAfter;
  } cases[] = {
      {"Amount&15M", {}, "123.45", "", "123.45"},
      {"Amount&15M", {}, "1.234", "QVCN029  ;F", "1.234"},
      {"Name&C", {}, "x", "QVCN026  ;F", "x"},
      {"Name&", {}, "x", "QVCN026  ;F", "x"},
      {"Date&DC", {}, "20240230", "QVCN024  ;F", "20240230"},
      {"Code&6", {}, "ABCDEF", "", "ABCDEF"},
      {"Code&6", {}, "ABCDEFG", "QVCN026  ;F", "ABCDEFG"},
      {"Count&3N", {}, "12a", "QVCN032  ;F", "12a"},
      {"Ccy&3", {{"FIELD_TYPE", "5002"}}, "10", "", "10"},
      {"Ccy&3", {{"FIELD_TYPE", "5002"}}, "11", "QVCN071  ;F", "11"},
      {"Time&6", {{"FIELD_TYPE", "5008"}}, "246000", "QVCN033  ;F", "246000"},
      {"Text&6",
       {{"FIELD_TYPE", "5010"}},
       "ABC",
       "",
       "\x0c"
       "ABC"},
      {"Text&2", {{"FIELD_TYPE", "5010"}}, "ABC", "QVCN026  ;F", "ABC"},
      {"Other&6", {{"FIELD_TYPE", "5011"}}, "ABC", "SDKN007", "ABC"},
      {"No ampersand", {{"FIELD_TYPE", "5007"}}, "ABC", "Get flddef.ini field value error!", "ABC"},
  };
  for (const auto& c : cases) {
    // A copy, because CheckField may rewrite the value and the row must stay as written.
    QVString value = c.value;
    // The preset text shows that a passing check leaves the caller's error alone instead of
    // clearing it.
    QVString error = "untouched";
    const DefinitionItems item = c.item;
    EXPECT_EQ(CheckField(environment, "F", value, c.entry, item, error), c.error.empty())
        << c.entry;
    EXPECT_EQ(error, c.error.empty() ? "untouched" : c.error) << c.entry;
    EXPECT_EQ(value, c.valueAfter) << c.entry;
    EXPECT_EQ(item, c.item) << "the definition is never written";
  }
}

}  // namespace
