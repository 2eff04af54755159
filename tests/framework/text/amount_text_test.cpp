// Host amounts, display amounts, rates and date texts, including the refused over-long values.
#include "framework/text/amount_text.h"

#include <gtest/gtest.h>

#include <string>

#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "framework/types/t_exception.h"

namespace {

using platform::Cp936;
using platform::Cp950;

struct Case {
  std::string in;
  std::string out;
};

// Takes a plain function pointer, so the callers pass lambdas without captures. A call that does
// not throw gives a marker text, which then shows up in the failed comparison.
std::string MessageOf(void (*call)(const std::string&), const std::string& text) {
  try {
    call(text);
  } catch (const TException& error) {
    return error.GetMessage();
  }
  return "(no exception)";
}

TEST(AmountTextTest, HostAmountToAmountText) {
  // A host amount is 15 characters without a point, the last two being the decimals. A negative
  // one carries its sign in the last character, where '}' stands for 0 and 'J' to 'R' for 1 to 9.
  // In "00000000987654P" the P is a 7, so the digits 9876547 give -98765.47. A negative zero keeps
  // its minus sign.
  const Case cases[] = {{"000000009876543", "98765.43"}, {"00000000987654P", "-98765.47"},
                        {"000000000000000", "0.00"},     {"123", "1.23"},
                        {"00000000000000}", "-0.00"},    {"00000000000001J", "-0.11"},
                        {"0000000000001230000", "1.23"}};  // only the first 15 count
  for (const Case& c : cases) EXPECT_EQ(As400ToCurrency(c.in), c.out) << c.in;

  // This variant takes 13 characters as well as 15, and the 11 characters of the first case give
  // "0". In "000000123450}" the brace is a 0, so 1234500 hundredths give -12345.00.
  const Case shortOrLong[] = {{"0000012345}", "0"},          {"000000123450}", "-12345.00"},
                              {"000000000001J", "-0.11"},    {"0000000010005", "100.05"},
                              {"0000009876543", "98765.43"}, {"00000000987654P", "-98765.47"}};
  for (const Case& c : shortOrLong) EXPECT_EQ(As400ToCurrencyEx(c.in), c.out) << c.in;

  EXPECT_EQ(GetCurInteger("000000009876543"), "98765");
  // A lone "5" is five hundredths, so its integer part is 0.
  EXPECT_EQ(GetCurInteger("5"), "0");
  EXPECT_EQ(As400ToStrF("000123456789012"), "1,234,567,890.12");
}

TEST(AmountTextTest, AmountTextToHostAmount) {
  // The amount is cut, not rounded, to two decimals, padded to 15 characters, and the sign goes
  // into the last digit: -12.34 becomes 1234 and its 4 turns into M. Thirteen integer digits are
  // the most that fit beside the two decimals.
  const Case cases[] = {{"-12.3",
                         "0000000000012"
                         "3}"},
                        {"-12.34", "00000000000123M"},
                        {"12", "000000000001200"},
                        {"12.345", "000000000001234"},
                        {"+12.3", "000000000001230"},  // "+" is taken off like "-"
                        {"9999999999999.99", "999999999999999"},
                        {"-9999999999999.99", "99999999999999R"},
                        {"00000000000001.5", "000000000000150"},  // leading zeros carry nothing
                        {"0", "000000000000000"}};
  for (const Case& c : cases) EXPECT_EQ(CurrencyToAs400(c.in), c.out) << c.in;
}

TEST(AmountTextTest, AmountsTooLongForTheHostFormAreRefused) {
  // Each amount has 14 integer digits, one more than fits. The message quotes the text as it was
  // given, with its sign and point.
  for (const std::string amount : {"10000000000000", "-10000000000000.00", "+12345678901234.5"}) {
    EXPECT_EQ(MessageOf([](const std::string& t) { CurrencyToAs400(t); }, amount),
              amount + " does not fit the host amount form");
  }
  // The commas do not count towards the length: 14 digits remain here and are refused.
  EXPECT_THROW(gdm_build::StrFToAs400("12,345,678,901,234.00"), TException);
  EXPECT_EQ(gdm_build::StrFToAs400("1,234.50"), "000000000123450");
}

TEST(AmountTextTest, DisplayAmounts) {
  // Decimals beyond the second are cut, so .219 shows as .21. An empty text becomes "0.00", but
  // ".5" gets no zero in front, and leading zeros stay and are grouped like other digits.
  const Case cases[] = {{"9876543.219", "9,876,543.21"},
                        {"-1234", "-1,234.00"},
                        {"123", "123.00"},
                        {"", "0.00"},
                        {".5", ".50"},
                        {"+123456", "123,456.00"},
                        {"0012345", "0,012,345.00"}};
  for (const Case& c : cases) EXPECT_EQ(CurrencyToStrF(c.in), c.out) << c.in;
}

TEST(AmountTextTest, TypedAmounts) {
  // Typed text loses its commas, blanks and leading zeros, and always ends up with two decimals. A
  // second point is dropped, so "12.3.4" reads as 12.34. What follows the second decimal is
  // ignored, which is why "12.34abc" passes while "12a" is refused in the next test.
  const Case cases[] = {{"1,234.5", "1234.50"}, {"0012", "12.00"},   {".5", "0.50"},
                        {"-.5", "-0.50"},       {"12.345", "12.34"}, {"12.3.4", "12.34"},
                        {"000", "0.00"},        {"-", "0.00"},       {"12.34abc", "12.34"},
                        {"", "0.00"},           {" 1 2 ", "12.00"},  {"-0012.", "-12.00"}};
  for (const Case& c : cases) EXPECT_EQ(StrToCurrency(c.in), c.out) << c.in;
  EXPECT_EQ(StrFToCurrency("1,234.5"), "1234.50");
}

TEST(AmountTextTest, TypedAmountsRaiseWithoutShowingABox) {
  // The lambda drops the result, because MessageOf expects a function that returns nothing.
  const auto convert = [](const std::string& t) { StrToCurrency(t); };
  EXPECT_EQ(MessageOf(convert, "12a"), "12a is not a valid number");
  // A minus sign is accepted only once and only in front.
  EXPECT_EQ(MessageOf(convert, "1-2"), "1-2 is not a valid number");
  EXPECT_EQ(MessageOf(convert, "--5"), "--5 is not a valid number");
}

TEST(AmountTextTest, StoreBuildDisplayAmountToAmountText) {
  // Unlike the routine of the same name above, this one does not fill up the decimals: "0.5" stays
  // "0.5", and zeros alone shrink to a single "0".
  const Case cases[] = {{"1,234.50", "1234.50"}, {"0.5", "0.5"}, {"000", "0"}, {"", "0"}};
  for (const Case& c : cases) EXPECT_EQ(gdm_build::StrFToCurrency(c.in), c.out) << c.in;
  EXPECT_DOUBLE_EQ(gdm_build::StrFToDouble("1,234.50"), 1234.5);
  // Leading blanks are skipped and reading stops at the first character that cannot belong to the
  // number. Text without a number gives 0.
  EXPECT_DOUBLE_EQ(CurrencyToDouble("  -12.5xyz"), -12.5);
  EXPECT_DOUBLE_EQ(CurrencyToDouble("abc"), 0.0);
}

TEST(AmountTextTest, Rates) {
  // A host rate is four integer digits followed by seven decimals: 5.25 becomes 0005 and 2500000.
  // Further decimals are cut, and leading zeros do not count, so "00012.5" fits while the five
  // integer digits of "12345.1" do not.
  EXPECT_EQ(INRTToAs400("5.25"), "00052500000");
  EXPECT_EQ(INRTToAs400(".5"), "00005000000");
  EXPECT_EQ(INRTToAs400("12"), "00120000000");
  EXPECT_EQ(INRTToAs400("1.123456789"), "00011234567");
  EXPECT_EQ(INRTToAs400("00012.5"), "00125000000");
  EXPECT_EQ(MessageOf([](const std::string& t) { INRTToAs400(t); }, "12345.1"),
            "12345.1 does not fit the host rate form");
  EXPECT_EQ(FormatINRT("5.25", true), "5.25%");
  EXPECT_EQ(FormatINRT("", true), "");
  EXPECT_EQ(FormatINRT("5.25", false), "5.25");
}

TEST(AmountTextTest, HexadecimalText) {
  // The explicit length keeps the leading zero byte, at which a plain literal would end.
  EXPECT_EQ(String2BCD(std::string("\x00\xAB\x7F", 3)), "00AB7F");
  EXPECT_EQ(String2BCD(""), "");
}

TEST(AmountTextTest, DatesInTheActiveCodePage) {
  EXPECT_EQ(DisplayDate("20240131", true), "2024-01-31");
  // Seven characters are no date and give an empty text instead of a partial one.
  EXPECT_EQ(DisplayDate("2024131", true), "");
  EXPECT_EQ(DisplayDateTime("20240131102030", true, true, false), "20240131-10:20:30");
  EXPECT_EQ(DisplayDateTime("2024013110", true, false, false), "20240131-10");
  EXPECT_EQ(DisplayDateTime("20240131102030", false, true, true), "2024/01/31 10:20:30");
  // With the second flag off the text ends at the hour, even though the input goes on past the
  // seconds.
  EXPECT_EQ(DisplayDateTime("202401311020304050", false, false, true), "2024/01/31 10");
  {
    platform::ScopedTextSettings gb({936, 2052});
    EXPECT_EQ(DisplayDate("20240131", false), Cp936(u8"2024年01月31日"));
    EXPECT_EQ(DisplayDateTime("20240131102030", false, true, false),
              Cp936(u8"2024年01月31日10时20分30秒"));
    EXPECT_EQ(DisplayDateTime("20240131102030", false, false, false),
              Cp936(u8"2024年01月31日10时"));
    EXPECT_EQ(Months2MHNO(6), Cp936(u8"6个月"));
    EXPECT_EQ(Months2MHNO(12), Cp936(u8"1年"));
    // 18 months split into 1 year and 6 months, joined by the word for zero. With 24 nothing is
    // left over, so the month part is dropped.
    EXPECT_EQ(Months2MHNO(18), Cp936(u8"1年零6个月"));
    EXPECT_EQ(Months2MHNO(24), Cp936(u8"2年"));
    EXPECT_EQ(Months2MHNO(0), "");
  }
  platform::ScopedTextSettings big5({950, 1028});
  EXPECT_EQ(DisplayDate("20240131", false), Cp950(u8"2024年01月31日"));
  EXPECT_EQ(DisplayDateTime("20240131102030", false, false, false), Cp950(u8"2024年01月31日10時"));
  EXPECT_EQ(Months2MHNO(25), Cp950(u8"2年零1個月"));
}

TEST(AmountTextTest, OverpunchedSign) {
  EXPECT_EQ(OverpunchNegative('0'), '}');
  EXPECT_EQ(OverpunchNegative('1'), 'J');
  EXPECT_EQ(OverpunchNegative('9'), 'R');
  EXPECT_EQ(RestoreOverpunch('}'), '0');
  EXPECT_EQ(RestoreOverpunch('R'), '9');
  EXPECT_EQ(RestoreOverpunch('5'), '5');
  // 'I' comes just before 'J' and marks the lower edge of the negative range.
  EXPECT_FALSE(IsOverpunchNegative('I'));
  EXPECT_TRUE(IsOverpunchNegative('J'));
}

}  // namespace
