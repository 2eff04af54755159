// yyyymmdd texts to day numbers of the class library's date-time value, and their refusals.
#include "framework/text/date_value.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/types/t_exception.h"

namespace {

// Gives the message of the refusal, or a marker that matches no expected message when the text is
// accepted.
std::string Refusal(const std::string& text) {
  try {
    DateStrToDateTime(text);
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "(accepted)";
}

TEST(DateValueTest, DayNumbersCountFrom30December1899) {
  EXPECT_EQ(DateStrToDateTime("18991230"), 0.0);
  EXPECT_EQ(DateStrToDateTime("18991229"), -1.0);
  // 1 January 1900 is day 2. Adding 31 and 28 days gives 61, as 1900 was no leap year.
  EXPECT_EQ(DateStrToDateTime("19000301"), 61.0);
  EXPECT_EQ(DateStrToDateTime("20240101"), 45292.0);
  EXPECT_EQ(DateStrToDateTime("20240301") - DateStrToDateTime("20240228"), 2.0);
  EXPECT_EQ(DateStrToDateTime("00010101"), -693593.0);
  EXPECT_EQ(DateStrToDateTime("99991231"), 2958465.0);
}

TEST(DateValueTest, RefusedTexts) {
  // These fail on their form, having a wrong length or a character that is not a digit. The later
  // list has eight digits that name no day, and its message also carries the text.
  const std::string notEightDigits[] = {"2024011",  "202401011", "2024-1-1",
                                        " 2024010", "",          "2024010a"};
  for (const std::string& text : notEightDigits) EXPECT_EQ(Refusal(text), "QVMF100") << text;
  const std::string noDates[] = {"20110230", "00000101", "20241301", "20240100", "19000229"};
  for (const std::string& text : noDates) {
    EXPECT_EQ(Refusal(text), "QVMF101  ;" + text) << text;
  }
  TDateTime out = 7;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  // A refused date must leave the caller's value as it was.
  EXPECT_EQ(out, 7);
}

}  // namespace
