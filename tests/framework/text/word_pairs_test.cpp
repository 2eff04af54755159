// The word-pair table: its size, the bytes of both forms, and the form the active code page picks.
#include "framework/text/word_pairs.h"

#include <gtest/gtest.h>

#include <string>

#include "qvplatform/code_page.h"

namespace {

// Both forms are spelled as raw bytes in hex escapes, so the comparison doesn't depend on the
// encoding of this source file; the characters in the trailing comments are only for reading.
struct Row {
  int row;
  std::string gb;
  std::string big5;
};

TEST(WordPairsTest, RowsHoldBothCodePageForms) {
  const Row rows[] = {
      {kWordProvince, "\xCA\xA1", "\xAC\xD9"},                                    // 省
      {kWordAutonomous, "\xD7\xD4\xD6\xCE\xC7\xF8", "\xA6\xDB\xAA\x76\xB0\xCF"},  // 自治区/區
      {kWordCounty, "\xCF\xD8", "\xBF\xA4"},                                      // 县/縣
      {kWordPrefecture, "\xD6\xDD", "\xA6\x7B"},                                  // 州
      {kWordLeague, "\xC3\xCB", "\xB7\xF9"},                                      // 盟
      {kWordPort, "\xBF\xDA\xB0\xB6", "\xA4\x66\xA9\xA4"},                        // 口岸
      {kWordForestDistrict, "\xC1\xD6\xC7\xF8", "\xAA\x4C\xB0\xCF"},              // 林区/區
      {kWordZero, "\xC1\xE3", "\xB9\x73"},                                        // 零
      {kWordFirstDigit, "\xD2\xBC", "\xB3\xFC"},                                  // 壹
      {kWordFirstDigit + 2, "\xB7\xA1", "\xB6\x4C"},                              // 贰/貳
      {kWordFirstDigit + 4, "\xC8\xFE", "\xB0\xD1"},                              // 叁/參
      {kWordTenThousand, "\xCD\xF2", "\xB8\x55"},                                 // 万/萬
      {kWordHundredMillion, "\xD2\xDA", "\xBB\xF5"},                              // 亿/億
      {kWordMonths, "\xB8\xF6\xD4\xC2", "\xAD\xD3\xA4\xEB"},                      // 个月/個月
  };
  // The formal digits 1, 2 and 3 sit two rows apart, at kWordFirstDigit, +2 and +4, so digit n of
  // these is at kWordFirstDigit + 2 * (n - 1). Inserting a row between them shifts the digits
  // after it.
  for (const Row& r : rows) {
    EXPECT_EQ(WordPairAt(r.row).simplified, r.gb) << r.row;
    EXPECT_EQ(WordPairAt(r.row).traditional, r.big5) << r.row;
  }
  EXPECT_EQ(CitySuffixTaiwan().traditional, "\xA5\x78\xC6\x57");  // 台灣
  EXPECT_EQ(CitySuffixUnit().simplified, "\xB5\xA5\xCE\xBB");     // 单位
  // kWordPairCount is one past the last row: it must throw, while the row just below it must still
  // be readable.
  EXPECT_THROW(WordPairAt(kWordPairCount), std::out_of_range);
  EXPECT_NO_THROW(WordPairAt(kWordPairCount - 1));
}

TEST(WordPairsTest, WordFollowsTheActiveCodePage) {
  {
    // The inner block ends the 950 settings before the 936 ones are made, so the two scopes never
    // overlap.
    platform::ScopedTextSettings settings({950, 1028});
    EXPECT_EQ(Word(kWordTenThousand), "\xB8\x55");
    // With true the digit comes in its formal form, the same bytes as row kWordFirstDigit + 2;
    // with false it is the everyday numeral.
    EXPECT_EQ(DigitWord(2, true), "\xB6\x4C");
    EXPECT_EQ(DigitWord(9, false), "\xA4\x45");  // 九
  }
  platform::ScopedTextSettings settings({936, 2052});
  EXPECT_EQ(Word(kWordTenThousand), "\xCD\xF2");
  EXPECT_EQ(DigitWord(2, false), "\xB6\xFE");  // 二
}

}  // namespace
