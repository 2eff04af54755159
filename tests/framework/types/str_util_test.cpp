// StrUtil, both builds: trimming with full-width blanks, filling, cut positions in double-byte
// text, counting, number texts.
#include "framework/types/str_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFw = "\xA1\xA1";  // the full-width blank of code page 936

TEST(StrUtilTest, CaseAndBlankTrimming) {
  EXPECT_EQ(StrUtil::LowerCase("ABC-xyz"), "abc-xyz");
  EXPECT_EQ(StrUtil::UpperCase("ABC-xyz\xB0"
                               "a"),
            "ABC-XYZ\xB0"
            "A");
  EXPECT_EQ(StrUtil::Trim("  a b  "), "a b");
  EXPECT_EQ(StrUtil::Trim("\ta "), "\ta");
  EXPECT_EQ(StrUtil::TrimLeft("  a "), "a ");
  EXPECT_EQ(StrUtil::TrimRight("  a "), "  a");
  EXPECT_EQ(StrUtil::CutStartChar("00120", '0'), "120");
  EXPECT_EQ(StrUtilGdm::CutEndChar("00120", '0'), "0012");
}

TEST(StrUtilTest, TrimExRemovesWhiteSpaceAndTrailingFullWidthBlanks) {
  struct Case {
    std::string text;
    std::string framework;
    std::string gdm;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"\t a \r\n", "a", "a"},
      {std::string("\0 x\0", 4), "x", "x"},
      {" \t\r\n", "", ""},
      {"ab" + kFw + kFw, "ab", "ab" + kFw + kFw},
      {kFw + "ab", kFw + "ab", kFw + "ab"},
      {"ab " + kFw, "ab ", "ab " + kFw},              // white space before removed blanks stays
      {" " + kFw + kFw + " ", kFw + kFw, kFw + kFw},  // full-width blanks only: kept
      {"\xB0" + kFw, "\xB0", "\xB0" + kFw},           // pairs taken from the end, blindly
      {"\xA1" + kFw, "\xA1", "\xA1" + kFw},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrUtil::TrimEx(c.text), c.framework);
    EXPECT_EQ(StrUtilGdm::TrimEx(c.text), c.gdm);
  }
}

TEST(StrUtilTest, FindAndReplace) {
  EXPECT_EQ(StrUtil::Find("abcabc", "ca"), 2u);
  EXPECT_EQ(StrUtil::Find("\xB0\xA1\xB0\xA1", "\xA1\xB0"), 0xFFFFFFFFu);
  EXPECT_EQ(StrUtil::Find("\x81\x40"
                          "x@",
                          "@"),
            0xFFFFFFFFu);
  EXPECT_EQ(StrUtil::Find("x", ""), 0u);
  EXPECT_EQ(StrUtil::Replace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(StrUtil::Replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(StrUtil::Replace("abc", "", "x"), "abc");
}

TEST(StrUtilTest, FillCharBringsTextToExactlyWidth) {
  struct Case {
    const char* text;
    int width;
    bool right;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"12345", 3, true, "123"}, {"12345", 3, false, "123"}, {"12", 4, false, "0012"},
      {"12", 4, true, "1200"},   {"12", 2, true, "12"},      {"", 2, false, "00"},
      {"12", 0, true, ""},       {"12", -1, true, "12"},     {"12", -1, false, "12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrUtil::FillChar(c.text, c.width, '0', c.right), c.expected)
        << c.text << " " << c.width << " " << c.right;
  }
}

TEST(StrUtilTest, GetReturnPosNeverSplitsADoubleByteCharacter) {
  const std::string four = "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4";
  EXPECT_EQ(StrUtilGdm::GetReturnPos(four, 5), 4);
  EXPECT_EQ(StrUtilGdm::GetReturnPos(four, 4), 4);
  EXPECT_EQ(StrUtilGdm::GetReturnPos(four, 20), 8);
  EXPECT_EQ(StrUtilGdm::GetReturnPos(four, -1), -1);
  EXPECT_EQ(StrUtilGdm::GetReturnPos(four, 0), 0);
  EXPECT_EQ(StrUtilGdm::GetReturnPos("a\xD6\xD0"
                                     "b",
                                     2),
            1);
  EXPECT_EQ(StrUtilGdm::GetReturnPos("a\xD6\xD0"
                                     "b",
                                     3),
            3);
  EXPECT_EQ(StrUtilGdm::GetReturnPos("abc", 2), 2);
}

TEST(StrUtilTest, CalTrimChar) {
  EXPECT_EQ(StrUtilGdm::CalTrimChar("00120", true, '0'), 2);
  EXPECT_EQ(StrUtilGdm::CalTrimChar("00120", false, '0'), 1);
  EXPECT_EQ(StrUtilGdm::CalTrimChar("", true, '0'), 0);
  EXPECT_EQ(StrUtilGdm::CalTrimChar("000", false, '0'), 3);
}

TEST(StrUtilTest, NumberTexts) {
  EXPECT_EQ(StrUtil::ToInt("0x1A"), 26);
  EXPECT_EQ(StrUtil::ToInt(" 0x1F"), 0);
  EXPECT_EQ(StrUtil::ToInt("-5"), -5);
  EXPECT_EQ(StrUtil::ToString(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(StrUtil::ToString(17), "17");
  EXPECT_EQ(StrUtil::DoubleToString(2.5), "2.500000");
  EXPECT_EQ(StrUtil::DoubleToString(-0.0000005), "-0.000000");  // as printf rounds it
  EXPECT_EQ(StrUtil::DoubleToString(-0.25), "-0.250000");
  EXPECT_EQ(StrUtil::DoubleToString(1e20), "100000000000000000000.000000");
  // The store's build has the same functions.
  EXPECT_EQ(StrUtilGdm::ToString(3), "3");
}

}  // namespace
