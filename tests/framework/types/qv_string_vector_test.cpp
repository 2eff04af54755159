// QVStringVector splitting and QVString::SplitLines: empty pieces, line breaks, short texts.
#include "framework/types/qv_string_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Pieces(const QVStringVector& v) { return {v.begin(), v.end()}; }

struct SplitCase {
  std::string text;
  std::string separator;
  bool keepEmpty;
  std::vector<std::string> expected;
};

TEST(QVStringVectorTest, SplitFollowsTheEmptyPieceRule) {
  const std::vector<SplitCase> cases = {
      {"a;;b", ";", false, {"a", "b"}},
      {"a;;b", ";", true, {"a", "", "b"}},
      {"a,b,", ",", false, {"a", "b"}},
      {"a,b,", ",", true, {"a", "b", ""}},
      {",a", ",", false, {"a"}},
      {",a", ",", true, {"", "a"}},
      {",", ",", true, {"", ""}},
      {",", ",", false, {}},
      {"a ;b ;c", " ;", false, {"a", "b", "c"}},
      {" a , b ", ",", false, {" a ", " b "}},
      {"abc", ",", true, {"abc"}},
      // A text shorter than the separator is the one piece, whatever keepEmpty says.
      {"a", " ;", false, {"a"}},
      {"\n", "\r\n", false, {"\n"}},
      // CR LF and LF split lines: a CR before the LF is dropped, a CR elsewhere stays.
      {"x\r\ny\nz", "\r\n", false, {"x", "y", "z"}},
      {"x\ny\nz", "\r\n", false, {"x", "y", "z"}},
      {"x\ry\r\n\r\nz\n", "\n", false, {"x\ry", "z"}},
      {"x\ry\r\n\r\nz\n", "\n", true, {"x\ry", "", "z", ""}},
      {"\r\n", "\r\n", true, {"", ""}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(Pieces(QVStringVector(c.text, c.separator, c.keepEmpty)), c.expected)
        << "[" << c.text << "] at [" << c.separator << "] keepEmpty " << c.keepEmpty;
    EXPECT_EQ(Pieces(QVString(c.text).Split(c.separator, c.keepEmpty)), c.expected);
  }
}

TEST(QVStringVectorTest, SplitOfAnEmptyTextOrSeparatorLeavesTheListAlone) {
  QVStringVector list{"kept", "pieces"};
  list.Split("", ",", true);
  EXPECT_EQ(Pieces(list), (std::vector<std::string>{"kept", "pieces"}));
  list.Split("a,b", "", true);
  EXPECT_EQ(Pieces(list), (std::vector<std::string>{"kept", "pieces"}));
  list.Split("a,b", ",", true);
  EXPECT_EQ(Pieces(list), (std::vector<std::string>{"a", "b"}));
}

TEST(QVStringVectorTest, SplitLinesAppends) {
  QVStringVector lines{"first"};
  QVString("x\r\ny\n").SplitLines(lines, true);
  EXPECT_EQ(Pieces(lines), (std::vector<std::string>{"first", "x", "y", ""}));
  QVStringVector none;
  QVString("").SplitLines(none, false);
  EXPECT_TRUE(none.empty());
  QVString("\r\r\n").SplitLines(none, false);
  EXPECT_EQ(Pieces(none), (std::vector<std::string>{"\r"}));
}

}  // namespace
