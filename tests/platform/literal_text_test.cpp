/*
 * Converts UTF-8 literals to a fixed code page, keeps each result for later calls and ends the
 * process when a literal cannot be converted.
 */
#include "qvplatform/literal_text.h"

#include <gtest/gtest.h>

#include "qvplatform/code_page.h"

namespace {

TEST(LiteralText, ConvertsToTheNamedCodePageNotTheActiveOne) {
  // With 950 active, a Cp936 that used the active page would give other bytes.
  platform::ScopedTextSettings big5({.ansi_code_page = 950, .system_language_id = 1028});
  EXPECT_EQ(platform::Cp936(u8"中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(platform::Cp950(u8"銀行"), "\xBB\xC8\xA6\xE6");
  EXPECT_EQ(platform::Cp936(u8"自治区"), "\xD7\xD4\xD6\xCE\xC7\xF8");
  EXPECT_EQ(platform::Cp950(u8"自治區"), "\xA6\xDB\xAA\x76\xB0\xCF");
  EXPECT_EQ(platform::Cp936(u8""), "");
}

TEST(LiteralText, ConvertedOnceAndKept) {
  const std::string& first = platform::Cp936(u8"台湾");
  const std::string& second = platform::Cp936(u8"台湾");
  // Equal addresses prove that the second call returned the kept string.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first, "\xCC\xA8\xCD\xE5");
  // The same UTF-8 text is cached per code page.
  EXPECT_NE(&platform::Cp950(u8"台"), &platform::Cp936(u8"台"));
}

TEST(LiteralTextDeathTest, UnmappableLiteralStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(platform::Cp950(u8"国"), "has no form in code page 950");
  // The byte 0xC0 never occurs in valid UTF-8.
  const char8_t invalid[] = {0xC0, 0xAF, 0};
  EXPECT_DEATH(platform::Cp936(invalid), "has no form in code page 936");
}

}  // namespace
