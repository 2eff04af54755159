// Code-page settings, simplified/traditional changes, GBK and UTF-8, form encoding.
#include "framework/text/code_page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "qvplatform/code_page.h"
#include "framework/types/system_helpers.h"

namespace {

TEST(CodePageTextTest, SystemSettings) {
  {
    platform::ScopedTextSettings gb({936, 2052});
    EXPECT_TRUE(IsSystemGB());
    EXPECT_FALSE(IsSystemBig5());
    EXPECT_FALSE(IsSystemBig5Lang());
  }
  // With code page 950 each of these language ids counts as Big5.
  for (const uint16_t language : {1028, 3076, 4100}) {
    platform::ScopedTextSettings big5({950, language});
    EXPECT_TRUE(IsSystemBig5());
    EXPECT_TRUE(IsSystemBig5Lang()) << language;
  }
  platform::ScopedTextSettings english({1252, 5124});
  EXPECT_FALSE(IsSystemGB());
  EXPECT_FALSE(IsSystemBig5());
  EXPECT_FALSE(IsSystemBig5Lang());
}

TEST(CodePageTextTest, SimplifiedAndTraditional) {
  EXPECT_EQ(GBToBig5(""), "");
  EXPECT_EQ(Big5ToGB(""), "");
  // The literal is split because a hexadecimal escape takes in as many hex digits as follow, and
  // "ab" would become part of it.
  EXPECT_EQ(GBToBig5("\xD6\xD0\xB9\xFA"
                     "ab"),
            "\xA4\xA4\xB0\xEA"
            "ab");                                              // 中国 -> 中國
  EXPECT_EQ(Big5ToGB("\xA4\xA4\xB0\xEA"), "\xD6\xD0\xB9\xFA");  // 中國 -> 中国
  EXPECT_EQ(GBToBig5("\xCD\xF2"), "\xB8\x55");                  // 万 -> 萬
  // A character that code page 950 lacks (堃, GBK 88 D2) comes back as "??".
  EXPECT_EQ(GBToBig5("a\x88\xD2"
                     "b"),
            "a??b");
}

TEST(CodePageTextTest, GbkAndUtf8) {
  EXPECT_EQ(GBKToUtf8(""), "");
  EXPECT_EQ(Utf8ToGBK(""), "");
  EXPECT_EQ(GBKToUtf8("\xD6\xD0"
                      "a"),
            "\xE4\xB8\xAD"
            "a");  // 中
  EXPECT_EQ(Utf8ToGBK("\xE4\xB8\xAD"
                      "a"),
            "\xD6\xD0"
            "a");
  // Both conversions stop at the first zero byte, even though the string's own length goes beyond
  // it.
  EXPECT_EQ(GBKToUtf8(std::string("ab\0\xD6\xD0", 5)), "ab");
  EXPECT_EQ(Utf8ToGBK(std::string("x\0y", 3)), "x");
}

TEST(CodePageTextTest, UrlEncode) {
  EXPECT_EQ(UrlEncode("a b&c"), "a+b%26c");
  // Bytes above 127 are escaped one by one, without regard to the two-byte character they form.
  EXPECT_EQ(UrlEncode("\xB0\xA1"), "%B0%A1");
  // Even the hyphen and the point are escaped, and each of the whitespace characters below becomes
  // a plus sign.
  EXPECT_EQ(UrlEncode("-."), "%2D%2E");
  EXPECT_EQ(UrlEncode("\t\r\n\v\f"), "+++++");
  // Here a zero byte does not end the text, unlike in the GBK and UTF-8 conversions.
  EXPECT_EQ(UrlEncode(std::string("Az09\0", 5)), "Az09%00");
  EXPECT_EQ(ToHexDigit(0), '0');
  EXPECT_EQ(ToHexDigit(15), 'F');
}

}  // namespace
