/*
 * Checks how TInfoProp::Parse turns text into a map from section name to fields. Lines end at CRLF
 * and fields are split at " ;". Results collect in the sections member, so parsing again adds to
 * what is there.
 */
#include "framework/system/t_info_prop.h"

#include <gtest/gtest.h>

namespace {

using Sections = std::map<std::string, TInfoProp::Fields>;

struct ParseCase {
  const char* name;
  const char* text;
  Sections expected;
};

TEST(TInfoPropTest, ParseTakesSectionsOfHeadersAndFieldLines) {
  // A field line replaces the fields gathered so far, and the next header or the end of the text
  // stores them. In "[b] " the trailing blank makes it a field line without fields, so X=1 is lost
  // and [c] stores section a empty; c itself is dropped at the end.
  const ParseCase cases[] = {
      {"two sections",
       "[alice]\r\nUSRNBR=1 ;USRNAM=Alice\r\n[bob]\r\nUSRNBR=2\r\n",
       {{"alice", {{"USRNBR", "1"}, {"USRNAM", "Alice"}}}, {"bob", {{"USRNBR", "2"}}}}},
      {"the last field line wins", "[a]\r\nX=1 ;Y=2\r\nZ=3", {{"a", {{"Z", "3"}}}}},
      {"a last empty section is dropped", "[a]\r\nX=1\r\n[b]\r\n", {{"a", {{"X", "1"}}}}},
      {"an empty section followed by a header is kept",
       "[b]\r\n[a]\r\nX=1",
       {{"a", {{"X", "1"}}}, {"b", {}}}},
      {"a blank after the bracket makes a field line",
       "[a]\r\nX=1\r\n[b] \r\n[c]\r\n",
       {{"a", {}}}},
      {"a lone LF ends no line", "[a]\nX=1\r\n", {}},
      {"fields before the first header go to it",
       "X=1\r\n[a]\r\n[b]\r\nY=2",
       {{"a", {{"X", "1"}}}, {"b", {{"Y", "2"}}}}},
      {"comments and an empty name", "; note\r\n#x=1\r\n[]\r\nX=1\r\n", {}},
      {"markers in values",
       "[a]\r\nX=1<+Rx7Ytsc/>2 ;Y=3<+Nx7Ytsc/>4",
       {{"a", {{"X", "1\r\n2"}, {"Y", "3\n4"}}}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoProp info;
    info.Parse(c.text);
    EXPECT_EQ(info.sections, c.expected);
  }
}

TEST(TInfoPropTest, RepeatedParsesAccumulateAndALaterSectionReplaces) {
  TInfoProp info;
  EXPECT_EQ(info.lineSeparator, "\r\n");
  EXPECT_EQ(info.fieldSeparator, " ;");
  info.Parse("[a]\r\nX=1\r\n[b]\r\nY=2");
  // Section a is replaced as a whole, so X is gone, while b from the first text stays.
  info.Parse("[a]\r\nZ=3\r\n[c]\r\nW=4");
  EXPECT_EQ(info.sections,
            (Sections{{"a", {{"Z", "3"}}}, {"b", {{"Y", "2"}}}, {"c", {{"W", "4"}}}}));
}

}  // namespace
