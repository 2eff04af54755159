// Field validators of both builds, with the suffix bytes of code pages 936 and 950.
#include "framework/text/validators.h"

#include <gtest/gtest.h>

#include <string>

#include "qvplatform/code_page.h"

namespace {

// One row of a validator table: the input bytes and the answer wanted for them.
struct Case {
  std::string text;
  bool expected;
};

// GB and Big5 bytes of the words the province and city tests look for.
const std::string kGbGuangDongSheng = "\xB9\xE3\xB6\xAB\xCA\xA1";  // 广东省
// The second bytes 0x78 and 0x57 are also ASCII letters. Big5 trail bytes can look like plain
// text, which is why a suffix test on single bytes can go wrong.
const std::string kBig5TaiWanSheng = "\xA5\x78\xC6\x57\xAC\xD9";   // 台灣省
const std::string kGbShi = "\xCA\xD0";                             // 市
const std::string kBig5Shi = "\xA5\xAB";                           // 市
const std::string kGbZiZhiQu = "\xD7\xD4\xD6\xCE\xC7\xF8";         // 自治区
const std::string kBig5ZiZhiQu = "\xA6\xDB\xAA\x76\xB0\xCF";       // 自治區
const std::string kGbDiQu = "\xB5\xD8\xC7\xF8";                    // 地区
const std::string kBig5DiQu = "\xA6\x61\xB0\xCF";                  // 地區
const std::string kGbTaiWan = "\xCC\xA8\xCD\xE5";                  // 台湾
const std::string kBig5DanWei = "\xB3\xE6\xA6\xEC";                // 單位
const std::string kGbKouAn = "\xBF\xDA\xB0\xB6";                   // 口岸
const std::string kBig5LinQu = "\xAA\x4C\xB0\xCF";                 // 林區
const std::string kGbXian = "\xCF\xD8";                            // 县
const std::string kBig5Xian = "\xBF\xA4";                          // 縣

// 2000 is a leap year because 400 divides it, while 1900 is not, as 100 divides it and 400 does
// not. Year 0001 is accepted and 0000 refused. A date text must be eight digits, so separators, a
// missing digit or a leading blank fail.
TEST(ValidatorsTest, DatesAndTimes) {
  const Case dates[] = {{"20000229", true},  {"19000229", false}, {"20240230", false},
                        {"00010101", true},  {"00001231", false}, {"2024-1-1", false},
                        {"2024011", false},  {"20241231", true},  {"20241301", false},
                        {"20240431", false}, {"20240100", false}, {" 2024010", false}};
  for (const Case& c : dates) EXPECT_EQ(IsDate(c.text), c.expected) << c.text;
  // 240000 fails on the hour and 126000 on the minute, since 60 is already out of range.
  const Case times[] = {{"235959", true}, {"240000", false}, {"2359", false},
                        {"000000", true}, {"126000", false}, {"12 000", false}};
  for (const Case& c : times) EXPECT_EQ(IsTime(c.text), c.expected) << c.text;
  EXPECT_TRUE(IsDateA(2024, 2, 29));
  EXPECT_FALSE(IsDateA(2023, 2, 29));
  EXPECT_FALSE(IsDateA(10000, 1, 1));
}

// Thirteen digits before the point pass and fourteen fail; at most two decimals are allowed. A
// point needs a digit before it but none after it, so "5." passes and "+.5" does not. A sign alone
// is no amount.
TEST(ValidatorsTest, Currency) {
  const Case cases[] = {{"9876543210987.65", true},
                        {"98765432109876", false},
                        {"-0.5", true},
                        {"+.5", false},
                        {"5.", true},
                        {"1.234", false},
                        {"1,000", false},
                        {"", false},
                        {"-", false},
                        {"+12", true},
                        {"1.2.3", false},
                        {" 1", false}};
  for (const Case& c : cases) EXPECT_EQ(IsCurrency(c.text), c.expected) << c.text;
}

TEST(ValidatorsTest, EmailTelephoneAccount) {
  // An address may begin with the @ but not end with it. The length limit is 35 bytes: 29 + 6
  // passes, 30 + 6 fails.
  EXPECT_TRUE(IsEmail("a@b"));
  EXPECT_FALSE(IsEmail("ab@"));
  EXPECT_TRUE(IsEmail("@a"));
  EXPECT_FALSE(IsEmail(std::string(30, 'a') + "@bcdef"));  // 36 bytes
  EXPECT_TRUE(IsEmail(std::string(29, 'a') + "@bcdef"));   // 35 bytes
  EXPECT_FALSE(IsEmail("abc"));

  // The unqualified functions and those in gdm_build share names but follow different rules, so a
  // caller must pick the right one. Here seven digits are too few for the first, while the second
  // takes six, and also hyphens.
  EXPECT_TRUE(IsTelphone("12345678"));
  EXPECT_FALSE(IsTelphone("1234567"));
  EXPECT_FALSE(IsTelphone("1234-5678"));
  EXPECT_TRUE(gdm_build::IsTelphone("123456"));
  EXPECT_TRUE(gdm_build::IsTelphone("1234-5678"));
  EXPECT_FALSE(gdm_build::IsTelphone("12345"));
  EXPECT_FALSE(gdm_build::IsTelphone(std::string(23, '1')));

  // The two builds differ again: the framework's takes two characters, hyphens and parentheses,
  // which the other refuses in these samples.
  EXPECT_TRUE(IsAccount("AB"));
  EXPECT_FALSE(gdm_build::IsAccount("AB"));
  EXPECT_TRUE(IsAccount("1234-5678(9)"));
  EXPECT_FALSE(gdm_build::IsAccount("1234-5678(9)"));
  EXPECT_TRUE(gdm_build::IsAccount("12345678901"));
  EXPECT_FALSE(IsAccount("A"));
  EXPECT_FALSE(IsAccount(std::string(36, '1')));
  EXPECT_FALSE(IsAccount("12 34"));
}

TEST(ValidatorsTest, CharacterClasses) {
  // An empty text passes because no character breaks the rule. A caller that needs at least one
  // digit must check the length too.
  EXPECT_TRUE(IsAllDigit(""));
  EXPECT_FALSE(IsAllDigit("12a"));
  EXPECT_FALSE(IsAllDigit("\xA3\xB1"));  // a full-width digit is no digit
  EXPECT_TRUE(IsAlphanumeric("aZ09"));
  EXPECT_FALSE(IsAlphanumeric("a b"));
  // "!" and "~" are the first and last printable ASCII characters after the blank; the blank and
  // DEL on either side are refused.
  EXPECT_TRUE(IsAllChar("!~a"));
  EXPECT_FALSE(IsAllChar("a b"));
  EXPECT_FALSE(IsAllChar("\x7F"));
  EXPECT_TRUE(IsCertNo("A(1)-2"));
  EXPECT_FALSE(IsCertNo("A_1"));
  // Length alone is not enough: 139 and 159 lead numbers of the same eleven digits, and just the
  // first is accepted.
  EXPECT_TRUE(IsMobil("13912345678"));
  EXPECT_FALSE(IsMobil("15912345678"));
  EXPECT_FALSE(IsMobil("1391234567"));
  EXPECT_TRUE(IsName(""));
  EXPECT_TRUE(IsName("Zhang San-1"));
  // The letter before the sign is accepted in a name, so the refusal must come from the sign
  // itself.
  for (const char ch : std::string("~`!@#$%^&*()|\\{}[]:;\"'<>,/?")) {
    EXPECT_FALSE(IsName(std::string("a") + ch)) << ch;
  }
  EXPECT_TRUE(CheckLength("abc", 3, 3));
  EXPECT_FALSE(CheckLength("abc", 4, 10));
  EXPECT_FALSE(CheckLength("abc", -5, -1));
  EXPECT_EQ(Min(3, -2), -2);
}

// A password is simple when its bytes all repeat, all rise by one or all fall by one. Texts of
// zero or one byte have no step that could break the run, so they count as simple.
TEST(ValidatorsTest, SimplePasswordAndCheckSum) {
  EXPECT_TRUE(IsSimplePasswd("111111"));
  EXPECT_TRUE(IsSimplePasswd("123456"));
  EXPECT_TRUE(IsSimplePasswd("654321"));
  EXPECT_TRUE(IsSimplePasswd(""));
  EXPECT_TRUE(IsSimplePasswd("x"));
  EXPECT_FALSE(IsSimplePasswd("123457"));
  EXPECT_FALSE(IsSimplePasswd("\x7F\x80"));  // signed bytes: 127 then -128 is no run

  // The sum is stored in four bytes, highest first: 97 + 98 + 99 = 294 = 0x0126. The explicit
  // length is needed because the expected text starts with zero bytes.
  EXPECT_EQ(CheckSum("abc"), std::string("\x00\x00\x01\x26", 4));
  EXPECT_EQ(CheckSum(""), std::string(4, '\0'));
  // The bytes are added as unsigned values: 3 * 255 = 765 = 0x02FD. Signed bytes would add up to
  // -3.
  EXPECT_EQ(CheckSum(std::string(3, '\xFF')), std::string("\x00\x00\x02\xFD", 4));
}

TEST(ValidatorsTest, ProvinceSuffixesInBothCodePages) {
  // The limit of 20 bytes includes the suffix. In the last row the first match is at offset 0 of a
  // five-byte text, so it does not reach the end and the later match is not considered.
  const Case cases[] = {
      {"a", false},
      {"abc", false},
      {kGbGuangDongSheng, true},
      {kBig5TaiWanSheng, true},
      {"ab" + kGbShi, true},
      {"ab" + kBig5Shi, true},
      {"ab" + kGbZiZhiQu, true},
      {"ab" + kBig5ZiZhiQu, true},
      {std::string(19, 'a') + "\xCA\xA1", false},  // 21 bytes
      {std::string(18, 'a') + "\xCA\xA1", true},   // 20 bytes
      // The first occurrence of a suffix decides: 省 inside and at the end is refused.
      {"\xCA\xA1x\xCA\xA1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProvince(c.text), c.expected) << c.text;
}

TEST(ValidatorsTest, FrameworkCityTestsTheWholeSuffixOnACharacterBoundary) {
  // The limit is 21 bytes, one more than for provinces. The last two rows show the pairwise
  // reading: C4 CA D0 splits into C4 CA and a lone D0, whereas C4 CA CA D0 leaves CA D0 as a whole
  // character at the end.
  const Case cases[] = {
      {"abc", false},
      {"", false},
      {"xa", false},                           // "a" is a Big5 trail byte of 地區, not a suffix
      {"x\xD0", false},                        // the trail byte of GB 市 alone
      {std::string(20, 'a') + kGbShi, false},  // 22 bytes
      {std::string(19, 'a') + kGbShi, true},   // 21 bytes
      {"ab" + kGbShi, true},
      {"ab" + kBig5Shi, true},
      {"ab" + kGbXian, true},
      {"ab" + kBig5Xian, true},
      {"ab" + kGbDiQu, true},
      {"ab" + kBig5DiQu, true},
      {"ab" + kGbKouAn, true},
      {"ab" + kBig5LinQu, true},
      {"ab" + kGbTaiWan, true},
      {"ab" + kBig5DanWei, true},
      // The bytes CA D0 of 市 straddle two characters here (C4 CA, D0 ...): no suffix.
      {"\xC4\xCA\xD0", false},
      {"\xC4\xCA" + kGbShi, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCity(c.text), c.expected) << c.text;
}

TEST(ValidatorsTest, StoreCityUsesSevenSuffixesAndTheFirstOccurrence) {
  // This build stops at 20 bytes, so 19 letters plus a suffix fail here but pass in the
  // framework's version. The last row fails because its first match sits at offset 0 and not at
  // the end.
  const Case cases[] = {
      {"ab" + kGbShi, true},
      {"ab" + kBig5Xian, true},
      {"ab" + kBig5LinQu, true},
      {"ab" + kGbTaiWan, false},  // not a suffix of the store library's build
      {"ab" + kBig5DanWei, false},
      {"xa", false},
      {std::string(18, 'a') + kGbShi, true},   // 20 bytes
      {std::string(19, 'a') + kGbShi, false},  // 21 bytes
      {kGbShi + "x" + kGbShi, false},
  };
  for (const Case& c : cases) EXPECT_EQ(gdm_build::IsCity(c.text), c.expected) << c.text;
}

// GB and Big5 suffixes must be recognised under either setting, so the validators have to compare
// fixed bytes and not text converted through the active code page.
TEST(ValidatorsTest, SuffixTestsDoNotDependOnTheActiveCodePage) {
  for (const uint32_t codePage : {936u, 950u}) {
    platform::ScopedTextSettings settings({codePage, 2052});
    EXPECT_TRUE(IsProvince(kGbGuangDongSheng));
    EXPECT_TRUE(IsProvince(kBig5TaiWanSheng));
    EXPECT_TRUE(IsCity("ab" + kBig5DiQu));
    EXPECT_TRUE(IsCity("ab" + kGbDiQu));
  }
}

}  // namespace
