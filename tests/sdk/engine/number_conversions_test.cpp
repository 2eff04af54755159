// Number conversions between decimal texts and the host's number texts.
#include "sdk/engine/number_conversions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Fields = std::map<std::string, std::string>;

// Checks the conversion between readable numbers such as "-1.5" and the host's fixed-width digits,
// where a negative sign is folded into the last character. The tests go from the inside out:
// single values in both directions, then the parsing of format texts such as "15F2", and last
// whole records converted by definition items, which this helper builds. Refusals are tested as
// closely as successes: in the first and last tests a refused conversion must leave its output or
// record as it was.
DefinitionItems Convert(const std::string& type, const std::string& from, const std::string& to,
                        const std::string& other = "") {
  DefinitionItems item{{"TRANSFORM_TYPE", type}, {"FROM_FIELD", from}, {"TO_FIELD", to}};
  if (!other.empty()) item["OTHER_PARAM"] = other;
  return item;
}

TEST(NumberConversionsTest, SingleValuesConvertOrAreRefused) {
  // The first number is the total width and the second how many of those digits are decimals, so
  // {3, 1} leaves two digits before the point and has no room for "123".
  const HostNumberFormat f31{3, 1};
  const HostNumberFormat f21{2, 1};
  const HostNumberFormat f30{3, 0};
  const HostNumberFormat f32{3, 2};
  // "-1.5" in {3, 1} is padded to the digits 015, and the final 5 becomes N because the number is
  // negative, giving "01N". Missing decimals are filled with zeros ("1.5" with scale 2 is "150"),
  // but surplus ones are refused, not rounded. A width of 0 or a scale above the width is refused
  // too.
  const struct {
    const char* value;
    HostNumberFormat format;
    const char* host;  // null: refused
  } toHost[] = {
      {"-1.5", f31, "01N"},    {"7.2", f31, "072"},   {"1.5", f32, "150"},
      {"+0.50", f31, "005"},   {"-0", f31, "00}"},    {".5", f31, "005"},
      {"007.2", f31, "072"},   {"-12.3", f31, "12L"}, {"1.23", f21, nullptr},
      {"123", f31, nullptr},   {"1 2", f31, nullptr}, {"-", f31, nullptr},
      {"1.2.3", f31, nullptr}, {"", f31, nullptr},    {"1", {0, 0}, nullptr},
      {"1", {2, 3}, nullptr},
  };
  for (const auto& c : toHost) {
    // The preset text proves that a refused value leaves the output unwritten.
    QVString host = "untouched";
    EXPECT_EQ(DecimalToAs400(c.value, c.format, host), c.host != nullptr) << c.value;
    EXPECT_EQ(host, c.host != nullptr ? c.host : "untouched") << c.value;
  }
  // A text shorter than the width counts as padded with zeros on the left, so "5" reads as 0.5.
  // The point is written even with scale 0 ("123."), and a negative zero keeps its sign ("-0.0").
  // A letter is allowed only as the last character, and S is no valid sign there.
  const struct {
    const char* host;
    HostNumberFormat format;
    const char* value;  // null: refused
  } fromHost[] = {
      {"01N", f31, "-1.5"},  {"072", f31, "7.2"},    {"000", f31, "0.0"},    {"123", f30, "123."},
      {"5", f31, "0.5"},     {"}", f31, "-0.0"},     {"1234", f31, nullptr}, {"0A2", f31, nullptr},
      {"01S", f31, nullptr}, {"1", {0, 0}, nullptr},
  };
  for (const auto& c : fromHost) {
    QVString value = "untouched";
    EXPECT_EQ(As400ToDecimal(c.host, c.format, value), c.value != nullptr) << c.host;
    EXPECT_EQ(value, c.value != nullptr ? c.value : "untouched") << c.host;
  }
  // Leading zeros do not count against the width: "0042" fits into 3 as "042", while "1234" does
  // not.
  const struct {
    const char* value;
    int width;
    const char* host;
  } integersToHost[] = {
      {"-42", 3, "04K"},    {"-7", 3, "00P"},    {"0042", 3, "042"},
      {"1234", 3, nullptr}, {"1.5", 3, nullptr}, {"7", 0, nullptr},
  };
  for (const auto& c : integersToHost) {
    QVString host = "untouched";
    EXPECT_EQ(IntegerToAs400(c.value, c.width, host), c.host != nullptr) << c.value;
    EXPECT_EQ(host, c.host != nullptr ? c.host : "untouched") << c.value;
  }
  // Unlike the decimal conversion, a negative zero loses its sign here. The length of the host
  // text itself is limited, so "0042" is refused for width 3 although its value would fit.
  const struct {
    const char* host;
    int width;
    const char* value;
  } integersFromHost[] = {
      {"04K", 3, "-42"}, {"000", 3, "0"}, {"00}", 3, "0"}, {"7", 3, "7"}, {"0042", 3, nullptr},
  };
  for (const auto& c : integersFromHost) {
    QVString value = "untouched";
    EXPECT_EQ(As400ToInteger(c.host, c.width, value), c.value != nullptr) << c.host;
    EXPECT_EQ(value, c.value != nullptr ? c.value : "untouched") << c.host;
  }
}

TEST(NumberConversionsTest, FormatsParseOnlyWhenTheyMakeSense) {
  // The scale may be left out and then is 0, as in " 3F ", whose blanks are ignored. Without an F,
  // without digits, with width 0 or with a scale above the width, the text is no format.
  const struct {
    const char* text;
    bool valid;
    HostNumberFormat format;
  } cases[] = {
      {"15F2", true, {15, 2}}, {" 3F ", true, {3, 0}}, {"F", false, {}},
      {"0F0", false, {}},      {"2F3", false, {}},     {"15M", false, {}},
      {"1xF2", false, {}},     {"99999F1", false, {}}, {"", false, {}},
  };
  for (const auto& c : cases) {
    HostNumberFormat format;
    EXPECT_EQ(ParseNumberFormat(c.text, format), c.valid) << c.text;
    // The content of format after a refusal is left open, so it is compared only for valid texts.
    if (c.valid) {
      EXPECT_EQ(format.digits, c.format.digits) << c.text;
      EXPECT_EQ(format.scale, c.format.scale) << c.text;
    }
  }
}

TEST(NumberConversionsTest, ItemsConvertRecordsOnBothSides) {
  // With input set, numbers go to the host form, using the field's item or code; otherwise they
  // come back, using OTHER_PARAM. SDKN033 means no usable format, SDKN032 a value that does not
  // fit it. For "Amount&15M", "-1.5" becomes 150 hundredths padded to 15 characters, its last 0
  // turned into "}". A blank value is passed over. On the reply side CONVERT_INT without a numeric
  // width leaves the field alone without an error, while a width of 0 is an error.
  const struct {
    std::vector<DefinitionItems> items;
    std::map<std::string, DefinitionItems> fieldItems;
    FieldFormatMap formats;
    bool input;
    Fields before;
    Fields after;
    std::string error;
  } cases[] = {
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {{"A", "Amount&3F2"}},
       true,
       {{"A", "1.5"}},
       {{"A", "150"}},
       ""},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {{"A", "Amount&3F2"}},
       true,
       {{"A", "  "}},
       {{"A", "  "}},
       ""},
      {{Convert("CONVERT_FLOAT", "A", "H")},
       {},
       {{"A", "Amount&15M"}},
       true,
       {{"A", "-1.5"}},
       {{"A", "-1.5"}, {"H", "00000000000015}"}},
       ""},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {{"A", {{"FIELD_TYPE", "5005"}, {"FIELD_MAXLEN", "15"}, {"FIELD_SCALE", "2"}}}},
       {{"A", "Amount&15M"}},
       true,
       {{"A", "2"}},
       {{"A", "000000000000200"}},
       ""},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {{"A", {{"FIELD_TYPE", "5005"}, {"FIELD_MAXLEN", "5"}, {"FIELD_SCALE", "1"}}}},
       {},
       true,
       {{"A", "2"}},
       {{"A", "00020"}},
       ""},
      // A label holding "F" does not make a format of a code without one.
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {{"A", "Fee&15M"}},
       true,
       {{"A", "3"}},
       {{"A", "000000000000300"}},
       ""},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {{"A", "Name&20C"}},
       true,
       {{"A", "3"}},
       {{"A", "3"}},
       "SDKN033  ;A"},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {},
       true,
       {{"A", "3"}},
       {{"A", "3"}},
       "SDKN033  ;A"},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {{"A", "Amount&F2"}},
       true,
       {{"A", "3"}},
       {{"A", "3"}},
       "SDKN033  ;A"},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {{"A", "Amount&2F1"}},
       true,
       {{"A", "1.23"}},
       {{"A", "1.23"}},
       "SDKN032  ;A"},
      {{Convert("CONVERT_INT", "N", "N")},
       {},
       {{"N", "Count&3N"}},
       true,
       {{"N", "-7"}},
       {{"N", "00P"}},
       ""},
      {{Convert("CONVERT_INT", "N", "N")},
       {{"N", {{"FIELD_TYPE", "5006"}, {"FIELD_MAXLEN", "4"}}}},
       {},
       true,
       {{"N", "12"}},
       {{"N", "0012"}},
       ""},
      {{Convert("CONVERT_INT", "N", "N")},
       {},
       {{"N", "Count&3N"}},
       true,
       {{"N", "1234"}},
       {{"N", "1234"}},
       "SDKN032  ;N"},
      // Reply side: the format or width from OTHER_PARAM.
      {{Convert("CONVERT_FLOAT", "A", "A", "3F1")},
       {},
       {},
       false,
       {{"A", "01N"}},
       {{"A", "-1.5"}},
       ""},
      {{Convert("CONVERT_FLOAT", "A", "A", "3F0")},
       {},
       {},
       false,
       {{"A", "123"}},
       {{"A", "123."}},
       ""},
      {{Convert("CONVERT_FLOAT", "A", "A")},
       {},
       {},
       false,
       {{"A", "123"}},
       {{"A", "123"}},
       "SDKN033  ;A"},
      {{Convert("CONVERT_FLOAT", "A", "A", "3F1")},
       {},
       {},
       false,
       {{"A", "1234"}},
       {{"A", "1234"}},
       "SDKN032  ;A"},
      {{Convert("CONVERT_INT", "N", "M", "3")},
       {},
       {},
       false,
       {{"N", "04K"}},
       {{"N", "04K"}, {"M", "-42"}},
       ""},
      {{Convert("CONVERT_INT", "N", "N", "x3")}, {}, {}, false, {{"N", "04K"}}, {{"N", "04K"}}, ""},
      {{Convert("CONVERT_INT", "N", "N")}, {}, {}, false, {{"N", "04K"}}, {{"N", "04K"}}, ""},
      {{Convert("CONVERT_INT", "N", "N", "0")},
       {},
       {},
       false,
       {{"N", "04K"}},
       {{"N", "04K"}},
       "SDKN033  ;N"},
      // Other transform types are not carried out here.
      {{Convert("FORMAT_RATE", "N", "N")}, {}, {}, false, {{"N", "1"}}, {{"N", "1"}}, ""},
  };
  // Runs by index because many rows share the same items and fields; the printed index is what
  // identifies a failing row.
  for (size_t i = 0; i < std::size(cases); ++i) {
    InterfaceDefinition definition;
    definition.m_vecTransformDef = cases[i].items;
    definition.m_mapFldDef = cases[i].fieldItems;
    QVProperty record;
    for (const auto& [name, value] : cases[i].before) record[name] = value;
    QVString error;
    EXPECT_EQ(ApplyNumberConversions(record, definition, cases[i].formats, cases[i].input, error),
              cases[i].error.empty())
        << i;
    EXPECT_EQ(error, cases[i].error) << i;
    // Compares the whole record, so a stray extra field or a changed source field fails as well as
    // a wrong result.
    EXPECT_EQ(Fields(record.begin(), record.end()), cases[i].after) << i;
    // The field items are read to find the format and must come out unchanged, since a definition
    // can serve more than one record.
    EXPECT_EQ(definition.m_mapFldDef, cases[i].fieldItems) << i;
  }
}

}  // namespace
