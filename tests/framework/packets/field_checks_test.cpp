/*
 * Runs the single-field checks on good and bad values. Each check takes a field name and a value,
 * most of them with length limits, and returns an empty string for a pass or a message id followed
 * by the name. CheckFieldOfType picks one of these checks by type number, and the host length that
 * decides the text limit is tested by itself at the end.
 */
#include "framework/packets/field_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/packets/field_text_rules.h"
#include "qvplatform/literal_text.h"

namespace {

struct Case {
  std::string value;
  std::string expected;  // the message id, or "" for a pass
};

// Builds the full message from the id, so the tables need to hold only ids; an empty id stays
// empty and means a pass.
std::string Expected(const std::string& id) { return id.empty() ? "" : id + "  ;F"; }

TEST(FieldChecks, DecimalWithMaxTenDecimalsTwoMinOne) {
  const Case cases[] = {
      {"12.34", ""},      {"-0.5", ""},        {"0", ""},          {"-0", "QVCN027"},
      {"012", "QVCN027"}, {"1.234", "QVCN029"}, {"1.", "QVCN027"}, {".5", "QVCN027"},
      {"-.5", "QVCN027"}, {"1,5", "QVCN028"},  {"1-2", "QVCN027"}, {"--1", "QVCN027"},
      {"1.2.3", "QVCN027"}, {"123456789", "QVCN070"}, {"-12345678", "QVCN070"},
      {"12345678", ""},   {"-", "QVCN027"},    {"", "QVCN030"},    {"0.05", ""},
  };
  for (const Case& c : cases) {
    // Maximum 10 less 2 decimals leaves 8 places before the point. The sign takes one of them, so
    // 12345678 passes and -12345678 does not.
    EXPECT_EQ(CheckDecimalField("F", c.value, 10, 1, 2), Expected(c.expected)) << c.value;
  }
  // A decimal count above maxlen sets no integer limit (unsigned difference).
  EXPECT_EQ(CheckDecimalField("F", "12345", 3, 0, 4), Expected("QVCN030"));
  EXPECT_EQ(CheckDecimalField("F", "123", 3, 0, 4), "");
}

TEST(FieldChecks, Integer) {
  const Case cases[] = {
      {"-123", ""}, {"1-2", "QVCN031"}, {"--1", "QVCN031"}, {"12a", "QVCN032"},
      {"1234", "QVCN045"}, {"-", "QVCN045"}, {"1", ""}, {"+1", "QVCN032"},
  };
  for (const Case& c : cases) {
    // Here the sign does not count: -123 fits a maximum of 3, and a lone "-" has no digits and
    // falls below the minimum of 1.
    EXPECT_EQ(CheckIntegerField("F", c.value, 3, 1), Expected(c.expected)) << c.value;
  }
  // A negative bound compares as a very large unsigned number.
  EXPECT_EQ(CheckIntegerField("F", "12", -1, 0), "");
  // As a minimum, -1 becomes so large that no value is long enough, whereas as a maximum it lets
  // everything through.
  EXPECT_EQ(CheckIntegerField("F", "12", 5, -1), Expected("QVCN045"));
}

TEST(FieldChecks, TextAndAscii) {
  const std::string twoChinese = platform::Cp936(u8"银行");  // 4 bytes, host length 6
  // The limit applies to the host length, 4 bytes plus 2 shift bytes, so a maximum of 4 is too
  // small and 6 is just enough.
  EXPECT_EQ(CheckTextField("F", twoChinese, 4, 0), Expected("QVCN026"));
  EXPECT_EQ(CheckTextField("F", twoChinese, 6, 0), "");
  EXPECT_EQ(CheckAsciiField("F", twoChinese, 4, 0), Expected("QVCN025"));
  EXPECT_EQ(CheckTextField("F", "a\fb", 9, 0), "");
  EXPECT_EQ(CheckAsciiField("F", "a\fb", 9, 0), Expected("QVCN025"));
  // A lead byte with no second byte after it is not a whole character and is refused.
  EXPECT_EQ(CheckTextField("F", std::string("\x81", 1), 9, 0), Expected("QVCN025"));
  EXPECT_EQ(CheckTextField("F", "\x01", 9, 0), Expected("QVCN025"));
  EXPECT_EQ(CheckTextField("F", "ab", 9, 3), Expected("QVCN026"));
  EXPECT_EQ(CheckAsciiField("F", "a\tb\r\n", 5, 5), "");
  EXPECT_EQ(CheckAsciiField("F", "abc", 2, 0), Expected("QVCN026"));
}

TEST(FieldChecks, PrefixedAsciiGivesBackAZeroInFront) {
  QVString value = "AB";
  EXPECT_EQ(CheckPrefixedAsciiField("F", value, 2, 2), "");
  // The length is checked before the zero is added, so the value may come back one longer than the
  // maximum of 2. When a check fails the value is not changed.
  EXPECT_EQ(value, "0AB");
  QVString tooLong = "ABC";
  EXPECT_EQ(CheckPrefixedAsciiField("F", tooLong, 2, 0), Expected("QVCN026"));
  EXPECT_EQ(tooLong, "ABC");
  QVString bad = "A\f";
  EXPECT_EQ(CheckPrefixedAsciiField("F", bad, 9, 0), Expected("QVCN025"));
  EXPECT_EQ(bad, "A\f");
}

TEST(FieldChecks, Swift) {
  EXPECT_EQ(CheckSwiftField("F", "AB 12'()+,-./:\r\n", 40, 0), "");
  EXPECT_EQ(CheckSwiftField("F", "A?", 40, 0), Expected("QVCN034"));
  EXPECT_EQ(CheckSwiftField("F", "A;", 40, 0), Expected("QVCN034"));
  EXPECT_EQ(CheckSwiftField("F", "ABC", 2, 0), Expected("QVCN044"));
  // The length is given so that the zero byte is part of the text and gets checked.
  EXPECT_EQ(ValidateSwiftText(std::string("A\0", 2)), "ed16");
}

TEST(FieldChecks, ValidatorChecks) {
  EXPECT_EQ(CheckAccountField("F", "12-(3)"), "");
  EXPECT_EQ(CheckAccountField("F", "1"), Expected("QVCN022"));
  EXPECT_EQ(CheckCurrencyField("F", "-12.30"), "");
  EXPECT_EQ(CheckCurrencyField("F", "1.234"), Expected("QVCN023"));
  EXPECT_EQ(CheckDateField("F", "20240229"), "");
  // 2023 is not a leap year, so 29 February passes only in the 2024 case above.
  EXPECT_EQ(CheckDateField("F", "20230229"), Expected("QVCN024"));
  EXPECT_EQ(CheckTimeField("F", "235959"), "");
  EXPECT_EQ(CheckTimeField("F", "240000"), Expected("QVCN033"));
}

TEST(FieldChecks, CheckOfTypeAppliesFiveThousandOneToNine) {
  EXPECT_EQ(CheckFieldOfType(5001, "F", "1", 0, 0, 0), Expected("QVCN022"));
  EXPECT_EQ(CheckFieldOfType(5005, "F", "1.234", 10, 1, 2), Expected("QVCN029"));
  EXPECT_EQ(CheckFieldOfType(5009, "F", "?", 10, 0, 0), Expected("QVCN034"));
  // Type numbers outside 5001 to 5009 are not checked at all, so even a form feed with a maximum
  // of 0 passes.
  EXPECT_EQ(CheckFieldOfType(5010, "F", "\f", 0, 0, 0), "");
  EXPECT_EQ(CheckFieldOfType(0, "F", "anything", 0, 0, 0), "");
}

TEST(FieldTextRules, HostLengthCountsShiftBytesPerRun) {
  const std::string c = platform::Cp936(u8"银");
  EXPECT_EQ(GetHostLength("abc"), 3);
  EXPECT_EQ(GetHostLength(c + c), 6);
  // Each run of double-byte text costs two shift bytes: 2 + 2, then 1 for the letter, then 2 + 2
  // again gives 9, while two characters side by side share one pair and give 6.
  EXPECT_EQ(GetHostLength(c + "a" + c), 9);
  EXPECT_EQ(GetHostLength(""), 0);
}

}  // namespace
