// Field checks of the payment handlers: date limits, digit account numbers, positive amounts.
#include "framework/common/payment_field_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string text;
  bool expected;
};

TEST(PaymentFieldChecksTest, AccountNumberText) {
  // Lengths 11 and 35 pass while 10 and 36 fail, and only digits are allowed. The value with the
  // letter has 20 characters, so its length is not what fails it.
  const Case cases[] = {{std::string(10, '1'), false},   {std::string(11, '1'), true},
                        {std::string(35, '9'), true},    {std::string(36, '9'), false},
                        {"1234567890123456789A", false}, {"", false},
                        {"12345 678901", false}};
  for (const Case& c : cases) EXPECT_EQ(IsAccountNumberText(c.text), c.expected) << c.text;
}

TEST(PaymentFieldChecksTest, PositiveAmount) {
  // A value must be well formed and greater than zero. "-0.00" and "00000" are well formed but
  // zero; "99999999999999" is positive but has fourteen digits before the point, one too many.
  const Case cases[] = {{"0.00", false},  {"0.01", true},   {"-5.00", false},
                        {"1.234", false}, {"abc", false},   {"", false},
                        {"+0.10", true},  {"-0.00", false}, {"9999999999999.99", true},
                        {"12.", true},    {"00000", false}, {"99999999999999", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPositiveAmount(c.text), c.expected) << c.text;
}

TEST(PaymentFieldChecksTest, DateAtLeastALimit) {
  const TDateTime midnight = DateStrToDateTime("20240315");
  EXPECT_TRUE(IsDateAtLeast("20240315", midnight));
  EXPECT_TRUE(IsDateAtLeast("20240316", midnight));
  EXPECT_FALSE(IsDateAtLeast("20240314", midnight));
  // A quarter of a TDateTime day is six hours. The date text counts as midnight, so 15 March lies
  // before 06:00 of the same day and fails.
  const TDateTime laterThatDay = midnight + 0.25;
  EXPECT_FALSE(IsDateAtLeast("20240315", laterThatDay));
  EXPECT_FALSE(IsDateAtLeast("2024031", midnight));
  // The limit lies far in the past, so any real date would pass. The result is false only because
  // 30 February does not exist.
  EXPECT_FALSE(IsDateAtLeast("20240230", TDateTime(-1e9)));
}

}  // namespace
