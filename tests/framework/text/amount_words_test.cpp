// Amounts, integers and dates in Chinese and English words, under code pages 936 and 950.
#include "framework/text/amount_words.h"

#include <gtest/gtest.h>

#include <string>

#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "framework/text/amount_text.h"

namespace {

using platform::Cp936;
using platform::Cp950;

// Holds code page 936 for the length of each test. The word routines return bytes of the active
// code page, so the expected UTF-8 texts are converted with Cp936 before they are compared.
class AmountWordsTest : public ::testing::Test {
 protected:
  platform::ScopedTextSettings gb_{{936, 2052}};
};

struct IntCase {
  int value;
  std::u8string words;
};

struct AmountCase {
  std::string amount;
  std::string code;
  std::u8string words;
};

TEST_F(AmountWordsTest, IntegersInPlainNumerals) {
  // Numbers are read in groups of four digits. A zero word fills a gap inside a group, and also
  // follows a group that ends in zeros when lower digits come after it: 10001000 is 1000
  // ten-thousands, zero, 1000. Zeros at the very end are silent, so 100000 has none. The largest
  // case is the upper limit of a 32-bit int.
  const IntCase cases[] = {
      {0, u8"零"},
      {7, u8"七"},
      {10, u8"一十"},
      {105, u8"一百零五"},
      {1010, u8"一千零一十"},
      {100000, u8"一十万"},
      {10001000, u8"一千万零一千"},
      {10000100, u8"一千万零一百"},
      {1010000000, u8"一十亿零一千万"},
      {1000100000, u8"一十亿零一十万"},
      {100001000, u8"一亿零一千"},  // one 零 across the empty ten-thousands group
      {100000001, u8"一亿零一"},
      {100000000, u8"一亿"},
      {2147483647, u8"二十一亿四千七百四十八万三千六百四十七"},
      {-5, u8"负五"},
  };
  for (const IntCase& c : cases) EXPECT_EQ(IntToUpcase(c.value), Cp936(c.words)) << c.value;
}

TEST_F(AmountWordsTest, AmountsInCapitals) {
  // The code selects the unit words and how the decimals are read. Under "10" they are two
  // separate digits, with a zero word when the first is missing after an integer part, so 2.05 has
  // it and 0.05 does not. Under "43", "85", "87" and "99" they are read as one number, 0.45 being
  // forty-five. Under "65" they are dropped, so 0.50 reads as zero. An amount without spoken
  // decimals ends in the closing word 整.
  const AmountCase cases[] = {
      {"0", "10", u8"零元整"},
      {"1234.56", "10", u8"壹仟贰佰叁拾肆元伍角陆分"},
      {"100.00", "10", u8"壹佰元整"},
      {"105.00", "10", u8"壹佰零伍元整"},
      {"0.50", "", u8"伍角"},
      {"0.05", "10", u8"伍分"},
      {"2.05", "10", u8"贰元零伍分"},
      {"1.05", "10", u8"壹元零伍分"},
      {"10.50", "10", u8"壹拾元伍角"},
      {"100001000.00", "10", u8"壹亿零壹仟元整"},
      {"100000100.00", "10", u8"壹亿零壹佰元整"},
      {"100000000.00", "10", u8"壹亿元整"},
      {"10001000.00", "10", u8"壹仟万零壹仟元整"},
      {"1000000000000", "10", u8"壹万亿元整"},
      {"0.45", "43", u8"肆拾伍便士"},
      {"0.40", "43", u8"肆拾便士"},
      {"3.05", "43", u8"叁镑零伍便士"},
      {"12.34", "65", u8"壹拾贰元整"},
      {"0.50", "65", u8"零元整"},
      {"1.00", "35", u8"壹欧元整"},
      {"1.20", "85", u8"壹克郎贰拾欧尔"},
      {"1.20", "87", u8"壹法郎贰拾分"},
      {"1.20", "99", u8"壹元贰拾分"},
  };
  for (const AmountCase& c : cases) {
    EXPECT_EQ(StrToUpcase(c.amount, c.code), Cp936(c.words)) << c.amount << " " << c.code;
  }
  EXPECT_EQ(As400ToUpcase("000000000000000", "10"), Cp936(u8"零元整"));
  // The brace makes this a negative zero, which reads like a plain one.
  EXPECT_EQ(As400ToUpcase("00000000000000}", "10"), Cp936(u8"零元整"));
}

TEST_F(AmountWordsTest, NegativeAmountsReadAsTheirAbsoluteValue) {
  // The host form of -1234.56 ends in O, so the reader has to turn that letter back into 6 before
  // it makes words.
  EXPECT_EQ(As400ToUpcase(CurrencyToAs400("-1234.56"), "10"),
            As400ToUpcase(CurrencyToAs400("1234.56"), "10"));
  EXPECT_EQ(As400ToUpcase("00000000000010}", "10"), Cp936(u8"壹元整"));
}

TEST_F(AmountWordsTest, AmountsTooLongForTheHostFormGiveNoWords) {
  // Fourteen integer digits make CurrencyToAs400 throw, but here the caller gets an empty text
  // instead.
  EXPECT_EQ(StrToUpcase("12345678901234", "10"), "");
}

TEST_F(AmountWordsTest, DatesInCapitals) {
  // The year is read digit by digit, month and day as numbers. A 10 is the ten word alone, without
  // a one in front.
  EXPECT_EQ(DateToUpcase("20240131"), Cp936(u8"贰零贰肆年壹月叁拾壹日"));
  EXPECT_EQ(DateToUpcase("20241010"), Cp936(u8"贰零贰肆年拾月拾日"));
  EXPECT_EQ(DateToUpcase("20241220"), Cp936(u8"贰零贰肆年拾贰月贰拾日"));
  // A day that does not exist, or a text of the wrong length, comes back unchanged.
  EXPECT_EQ(DateToUpcase("20240230"), "20240230");
  EXPECT_EQ(DateToUpcase("2024013"), "2024013");
}

TEST_F(AmountWordsTest, DigitWords) {
  EXPECT_EQ(Change_to_Ucase('0', true), Cp936(u8"零"));
  // The flag chooses the capital form of the digit over the plain one.
  EXPECT_EQ(Change_to_Ucase('3', true), Cp936(u8"叁"));
  EXPECT_EQ(Change_to_Ucase('3', false), Cp936(u8"三"));
  EXPECT_EQ(Change_to_Ucase('x', true), "");
}

TEST(AmountWordsBig5Test, TraditionalFormsUnderCodePage950) {
  platform::ScopedTextSettings big5({950, 1028});
  EXPECT_EQ(IntToUpcase(100000000), Cp950(u8"一億"));
  EXPECT_EQ(IntToUpcase(-2), Cp950(u8"負二"));
  EXPECT_EQ(StrToUpcase("1234.56", "10"), Cp950(u8"壹仟貳佰參拾肆元伍角陸分"));
  EXPECT_EQ(StrToUpcase("100001000", "10"), Cp950(u8"壹億零壹仟元整"));
  EXPECT_EQ(StrToUpcase("0.45", "43"), Cp950(u8"肆拾伍便士"));
  EXPECT_EQ(StrToUpcase("1", "35"), Cp950(u8"壹歐元整"));
  EXPECT_EQ(DateToUpcase("20240131"), Cp950(u8"貳零貳肆年壹月參拾壹日"));
}

TEST(AmountWordsEnglishTest, AmountsInEnglishWords) {
  struct Case {
    std::string amount;
    std::string words;
  };
  // Decimals are written as hundredths without a leading zero, so 0.05 gives "5/100" and 115.5
  // gives "50/100". Zero, an empty text and a malformed number give no words and raise nothing.
  const Case cases[] = {
      {"1234.56", "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND 56/100 ONLY"},
      {"1000000", "ONE MILLION ONLY"},
      {"0.05", "5/100 ONLY"},
      {"0", ""},
      {"12.3.4", ""},
      {"", ""},
      {"100", "ONE HUNDRED ONLY"},
      {"115.5", "ONE HUNDRED FIFTEEN AND 50/100 ONLY"},
      {"90", "NINETY ONLY"},
      {"1000001", "ONE MILLION ONE ONLY"},
      {"9999999999999.99",
       "NINE TRILLION NINE HUNDRED NINETY NINE BILLION NINE HUNDRED NINETY NINE MILLION NINE "
       "HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE AND 99/100 ONLY"},
      {"+12", "TWELVE ONLY"},
      {"-12.10", "MINUS TWELVE AND 10/100 ONLY"},
      {"5.", "FIVE ONLY"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToEngUpcase(c.amount), c.words) << c.amount;
}

}  // namespace
