// Key=value texts: splitting keeps empty pieces, parsing skips comments and lines without "=",
// joining is in key order.
#include "comm/text/key_value_text.h"

#include <gtest/gtest.h>

namespace {

using qvcom::TextMap;
using Pieces = std::vector<std::string>;

TEST(KeyValueTextTest, SplitKeepsEmptyPieces) {
  // The separator is the whole two-character text, so the blank before ";" does not stay in the
  // pieces, and a closing separator yields one more, empty piece.
  EXPECT_EQ(qvcom::SplitString("a ;b ;", " ;"), (Pieces{"a", "b", ""}));
  EXPECT_EQ(qvcom::SplitString("", " ;"), (Pieces{""}));
  EXPECT_EQ(qvcom::SplitString("a,,c", ","), (Pieces{"a", "", "c"}));
  EXPECT_EQ(qvcom::SplitString("a\r\nb", "\r\n"), (Pieces{"a", "b"}));
  // An empty separator splits nothing.
  EXPECT_EQ(qvcom::SplitString("a b", ""), (Pieces{"a b"}));
}

TEST(KeyValueTextTest, ParseTakesPairsOnly) {
  // A pair is cut at its first "=", so "key=a=b" has the value "a=b". Blanks around key and value
  // are kept, and the later of two equal keys wins.
  const TextMap map = qvcom::ParseProperties(
      "#comment=1\r\n;other=2\r\nkey=a=b\r\n\r\nno pair\r\n k = v \r\nkey2=x\r\nkey2=y", "\r\n");
  EXPECT_EQ(map, (TextMap{{"key", "a=b"}, {" k ", " v "}, {"key2", "y"}}));
  EXPECT_EQ(qvcom::ParseProperties("A=1 ;B=2 ;", " ;"), (TextMap{{"A", "1"}, {"B", "2"}}));
}

TEST(KeyValueTextTest, JoinInKeyOrder) {
  const TextMap map{{"B", "2"}, {"A", "1"}};
  // The flag asks for a closing separator; an empty map still gives an empty text.
  EXPECT_EQ(qvcom::JoinProperties(map, " ;", false), "A=1 ;B=2");
  EXPECT_EQ(qvcom::JoinProperties(map, "\r\n", true), "A=1\r\nB=2\r\n");
  EXPECT_EQ(qvcom::JoinProperties(TextMap(), " ;", true), "");
  EXPECT_EQ(qvcom::JoinStrings({"x", "", "z"}, ",", true), "x,,z,");
  EXPECT_EQ(qvcom::GetMapValue(map, "A"), "1");
  EXPECT_EQ(qvcom::GetMapValue(map, "C"), "");
}

}  // namespace
