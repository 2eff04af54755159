// QVString: case, trimming, replacing, searching in double-byte text, padding, number texts.
#include "framework/types/qv_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

TEST(QVStringTest, ConstructorsKeepEveryByte) {
  EXPECT_EQ(QVString(), "");
  EXPECT_EQ(QVString(std::string("a\0b", 3)).size(), 3u);
  EXPECT_EQ(QVString("abc"), "abc");
  EXPECT_EQ(QVString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(QVString("abcdef", 2), "ab");
  EXPECT_EQ(QVString(3, 'x'), "xxx");
}

TEST(QVStringTest, ComparesAndHashesAsTheStandardString) {
  EXPECT_LT(QVString("A"), QVString("_"));
  EXPECT_LT(QVString("a"), QVString("\xB0"));  // unsigned bytes
  EXPECT_LT(QVString("ab"), QVString("abc"));
  std::unordered_map<QVString, int> byName{{"key", 1}};
  EXPECT_EQ(byName.at(QVString("key")), 1);
  EXPECT_EQ(std::hash<QVString>{}("k"), std::hash<std::string>{}("k"));
}

TEST(QVStringTest, CaseMappingIsByteWise) {
  EXPECT_EQ(QVString("ABC-xyz").LowerCase(), "abc-xyz");
  EXPECT_EQ(QVString("ABC-xyz").UpperCase(), "ABC-XYZ");
  // A double-byte character whose second byte lies in A-Z has that byte changed too.
  EXPECT_EQ(QVString("\x81"
                     "A")
                .LowerCase(),
            "\x81"
            "a");
  EXPECT_EQ(QVString::ToUpper("\xC4\xE3x"), "\xC4\xE3X");
  EXPECT_EQ(QVString::ToLower("Q\xB0"), "q\xB0");
}

TEST(QVStringTest, TrimRemovesBlanksOnly) {
  EXPECT_EQ(QVString("  a b  ").Trim(), "a b");
  EXPECT_EQ(QVString("\t a ").Trim(), "\t a");
  EXPECT_EQ(QVString("  a ").TrimLeft(), "a ");
  EXPECT_EQ(QVString("  a  ").TrimRight(), "  a");
  EXPECT_EQ(QVString("   ").Trim(), "");
  EXPECT_EQ(QVString("0070").TrimLeft('0'), "70");
  EXPECT_EQ(QVString::Trim(std::string(" x ")), "x");
  EXPECT_EQ(QVString::TrimLeft(std::string(" x ")), "x ");
  EXPECT_EQ(QVString::TrimRight(std::string(" x ")), " x");
}

TEST(QVStringTest, ReplaceDoesNotOverlapNorSearchInsertedText) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"aaa", "aa", "b", "ba"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"a;b;c", ";", " ;", "a ;b ;c"},
      {"abc", "x", "y", "abc"},
      {"", "a", "b", ""},
      {"abab", "ab", "", ""},
      // An empty search text would never advance: the text comes back unchanged.
      {"abc", "", "x", "abc"},
      {"", "", "x", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVString(c.text).Replace(c.from, c.to), c.expected) << c.text << " " << c.from;
    EXPECT_EQ(QVString::Replace(c.text, c.from, c.to), c.expected) << c.text << " " << c.from;
  }
}

TEST(QVStringTest, ReplaceCarriesNulBytes) {
  const QVString text(std::string("a\0b\0", 4));
  EXPECT_EQ(text.Replace(std::string("\0", 1), "-"), "a-b-");
}

struct FindCase {
  std::string text;
  std::string sub;
  int expected;
};

TEST(QVStringTest, FindRejectsMatchesInsideDoubleByteCharacters) {
  const std::vector<FindCase> cases = {
      {"abcabc", "bc", 1},
      {"abc", "", 0},
      {"", "", 0},
      {"", "a", -1},
      {"abc", "x", -1},
      // GBK: B0 A1 is one character; A1 B0 straddles two, starts on a second byte.
      {"\xB0\xA1\xB0\xA1", "\xA1\xB0", -1},
      {"\xB0\xA1\xB0\xA1", "\xB0\xA1", 0},
      // The only occurrence starts on a second byte; one further on is still found.
      {"\xB0\xA1\xB0\xA1x\xA1\xB0", "\xA1\xB0", 5},
      // GBK characters whose second byte is below 0x80 (81 40 is one character, 40 is "@"):
      // only the lead byte is counted, and the count runs on from one rejected occurrence to
      // the next instead of restarting.
      // 81 40 | 40: the count before the real "@" at 2 stays odd, so it is rejected too.
      {"\x81\x40"
       "@",
       "@", -1},
      {"\x81\x40"
       "x@",
       "@", -1},
      // 81 40 | 81 40: the "@" at 1 is rejected (count 1); before the one at 3 the count is 2.
      {"\x81@\x81@", "@", 3},
      {"\x81\x40\x81\x40"
       "@",
       "@", 3},
      {"\x81"
       "A\x81"
       "A",
       "A", 3},
      // 81 41 | 78 | 81 81 | 41: counts 1, then 3 at position 5; nothing further on.
      {"\x81"
       "Ax\x81\x81"
       "A",
       "A", -1},
      {"\xD6\xD0\xCE\xC4"
       "abc",
       "abc", 4},
      {"ab\xD6\xD0"
       "ab",
       "ab", 0},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(QVString(c.text).Find(c.sub), c.expected) << "text bytes: " << c.text.size();
  }
}

TEST(QVStringTest, SubStringFollowsSubstr) {
  EXPECT_EQ(QVString("abcdef").SubString(2, 3), "cde");
  EXPECT_EQ(QVString("abcdef").SubString(4, 10), "ef");
  EXPECT_EQ(QVString("abcdef").SubString(6, 1), "");
  EXPECT_THROW(QVString("abc").SubString(4, 1), std::out_of_range);
}

TEST(QVStringTest, PadLengthensAndNeverCuts) {
  EXPECT_EQ(QVString("7").Pad(3, "0", false), "007");
  EXPECT_EQ(QVString("7").Pad(3, "0", true), "700");
  EXPECT_EQ(QVString("1234").Pad(3, "0", false), "1234");
  EXPECT_EQ(QVString("abc").Pad(6, "xy", false), "xyxyabc");
  EXPECT_EQ(QVString("abc").Pad(6, "xy", true), "abcxyxy");
  EXPECT_EQ(QVString("abc").Pad(-1, "x", true), "abc");
  // An empty pad text would loop forever: the text comes back unchanged.
  EXPECT_EQ(QVString("ab").Pad(5, "", true), "ab");
  EXPECT_EQ(QVString("ab").Pad(5, "", false), "ab");
}

TEST(QVStringTest, CheckLengthComparesUnsigned) {
  EXPECT_TRUE(QVString("").CheckLength(0, 0));
  EXPECT_FALSE(QVString("").CheckLength(1, 5));
  EXPECT_TRUE(QVString("abc").CheckLength(3, 3));
  EXPECT_FALSE(QVString("abcd").CheckLength(1, 3));
  EXPECT_TRUE(QVString("abc").CheckLength(1, -1));    // max read as 0xFFFFFFFF
  EXPECT_FALSE(QVString("abc").CheckLength(-1, 10));  // min read as 0xFFFFFFFF
}

TEST(QVStringTest, IsPrintable) {
  EXPECT_TRUE(QVString("").IsPrintable());
  EXPECT_TRUE(QVString("a\r\n\tb ~").IsPrintable());
  EXPECT_FALSE(QVString("a\x7F").IsPrintable());
  EXPECT_FALSE(QVString("a\x1B").IsPrintable());
  EXPECT_FALSE(QVString(std::string("a\0", 2)).IsPrintable());
  // A double-byte character is skipped whole, also when its second byte is a control byte.
  EXPECT_TRUE(QVString("\xB0\xA1\x81\x01\xFE\x7F").IsPrintable());
  EXPECT_TRUE(QVString("x\xB0").IsPrintable());
}

TEST(QVStringTest, ToIntReadsDecimalAndHexLikeC) {
  struct Case {
    const char* text;
    int expected;
  };
  const std::vector<Case> cases = {
      {"0x1A", 26},
      {"0X1a", 26},
      {"0X", 0},
      {"0x", 0},
      {"0xg", 0},
      {"0x 1F", 31},
      {"0xFFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"12abc", 12},
      {"-5", -5},
      {"+7", 7},
      {"", 0},
      {"abc", 0},
      {" 0x1F", 0},
      {"  42", 42},
      {"\t-3x", -3},
      {"0012", 12},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"1.9", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVString(c.text).ToInt(), c.expected) << c.text;
    EXPECT_EQ(QVString(c.text).ToLong(), c.expected) << c.text;
  }
}

TEST(QVStringTest, ToDoubleReadsTheLongestPrefix) {
  EXPECT_DOUBLE_EQ(QVString(" 3.25xyz").ToDouble(), 3.25);
  EXPECT_DOUBLE_EQ(QVString("-1e2").ToDouble(), -100.0);
  EXPECT_DOUBLE_EQ(QVString("abc").ToDouble(), 0.0);
  EXPECT_DOUBLE_EQ(QVString("").ToDouble(), 0.0);
}

TEST(QVStringTest, NumberTextsIgnoreTheProcessLocale) {
  // A host program may set a locale whose decimal point is a comma.
  const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (set == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_DOUBLE_EQ(QVString("1.5").ToDouble(), 1.5);
  EXPECT_EQ(QVString::FromDouble(1.5, 2), "1.50");
  std::setlocale(LC_NUMERIC, "C");
}

TEST(QVStringTest, FromIntAndFromDouble) {
  EXPECT_EQ(QVString::FromInt(0), "0");
  EXPECT_EQ(QVString::FromInt(-123), "-123");
  EXPECT_EQ(QVString::FromInt(INT32_MIN), "-2147483648");
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {3.14159, 2, "3.14"},  {0.05, 2, "0.05"},
      {-0.05, 2, "-0.05"},   {-0.5, 2, "-0.50"},
      {12, 2, "12.00"},      {0.999, 2, "1.00"},
      {3.7, 0, "4."},        {0.001, 2, "0.00"},
      {123.456, 1, "123.5"}, {1e15, 2, "1000000000000000.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVString::FromDouble(c.value, c.decimals), c.expected) << c.value;
  }
}

}  // namespace
