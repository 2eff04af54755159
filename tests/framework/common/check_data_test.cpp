// Data checks of request fields and their message ids.
#include "framework/common/check_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fake_language_layer.h"
#include "framework/types/t_exception.h"

namespace {

// The exception text of a check, or "" when it passes.
std::string Outcome(const std::function<void()>& check) {
  // Only TException is turned into text. An exception of another type leaves Outcome and fails the
  // test that called it.
  try {
    check();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "";
}

struct Case {
  std::string value;
  std::string failure;  // "" when the value passes
};

// Each value runs through the check on its own, so one mismatch does not hide the later ones. The
// brackets in the failure text make an empty value or a leading blank visible.
void ExpectCases(void (*check)(const QVString&), std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome([&] { check(QVString(c.value)); }), c.failure) << "[" << c.value << "]";
  }
}

TEST(CheckDataTest, Dates) {
  // Two kinds of failure are told apart: QVCO004 for a value that is not eight digits, QVCO005 for
  // eight digits that name no calendar day. "2024-2-1" is eight characters long, so counting
  // characters is not enough. 2000 is divisible by 400 and has a 29 February; 1900 is divisible by
  // 100 only and has none.
  ExpectCases(CheckDate, {{"20240229", ""},
                          {"20000229", ""},
                          {"20230229", "QVCO005"},
                          {"19000229", "QVCO005"},
                          {"00000101", "QVCO005"},
                          {"20241301", "QVCO005"},
                          {"20240431", "QVCO005"},
                          {"2024022", "QVCO004"},
                          {"2024-2-1", "QVCO004"},
                          {"", "QVCO004"}});
  // Year 10000 does not fit into eight digits, so this upper limit can be reached only through the
  // function that takes numbers.
  EXPECT_EQ(Outcome([] { CheckYearMonthDay(10000, 1, 1); }), "QVCO005");
  EXPECT_EQ(Outcome([] { CheckYearMonthDay(9999, 12, 31); }), "");
}

TEST(CheckDataTest, BranchAndAccountNumbers) {
  // A wrong length gives QVCO007 and a wrong character in a two-character value gives QVCO006.
  ExpectCases(
      CheckBranchNumber,
      {{"01", ""}, {"", "QVCO007"}, {"123", "QVCO007"}, {"1a", "QVCO006"}, {" 1", "QVCO006"}});
  // Lengths 2 and 35 pass while 1 and 36 fail. Letters, hyphens and parentheses are accepted, a
  // blank is not.
  ExpectCases(CheckAccountNumber, {{"12", ""},
                                   {"AB-(12)", ""},
                                   {std::string(35, '7'), ""},
                                   {"1", "QVCO008"},
                                   {std::string(36, '7'), "QVCO008"},
                                   {"12 34", "QVCO008"}});
}

TEST(CheckDataTest, Amounts) {
  // Thirteen digits before the point pass and fourteen fail. A point needs a digit before it but
  // none after it, so "12." passes and ".5" does not.
  ExpectCases(CheckAmount, {{"-9081726354657.21", ""},
                            {"+0.5", ""},
                            {"12.", ""},
                            {"0", ""},
                            {"90817263546570", "QVCO009"},
                            {".5", "QVCO009"},
                            {"1.234", "QVCO009"},
                            {"1,000.00", "QVCO009"},
                            {"--1", "QVCO009"},
                            {"+", "QVCO009"},
                            {" 12", "QVCO009"},
                            {"", "QVCO009"},
                            {"1.2.3", "QVCO009"}});
}

TEST(CheckDataTest, Flags) {
  // The first two flags may be left empty, but the date flag may not. Lower-case letters fail for
  // all three.
  ExpectCases(CheckDebitCreditFlag,
              {{"", ""}, {"C", ""}, {"D", ""}, {"c", "QVCO012"}, {"CD", "QVCO012"}});
  ExpectCases(CheckYesNoFlag,
              {{"", ""}, {"Y", ""}, {"N", ""}, {"y", "QVCO013"}, {"YN", "QVCO013"}});
  ExpectCases(CheckDateFlag, {{"A", ""}, {"B", ""}, {"", "QVCO014"}, {"a", "QVCO014"}});
}

class DateRangeTest : public ::testing::Test {
 protected:
  DateRangeTest() {
    layer_->AddMessage("QVMF100", "not a date");
    layer_->AddMessage("QVMF101", "no such date %1");
  }
  std::shared_ptr<FakeLanguageLayer> layer_ = std::make_shared<FakeLanguageLayer>(936);
  // Members are built in declaration order, so layer_ must stay above this one: the installation
  // takes its pointer. Destruction runs the other way and puts the previous layer back first.
  ScopedLanguageLayer installed_{layer_};
};

TEST_F(DateRangeTest, Order) {
  EXPECT_EQ(Outcome([] { CheckDateOrder(QVString("20240101"), QVString("20240101")); }), "");
  EXPECT_EQ(Outcome([] { CheckDateOrder(QVString("20240102"), QVString("20240101")); }), "QVCO017");
  // The outer id tells which date is bad, QVCO015 for the first and QVCO016 for the second. The
  // date check's own message follows as its value, already looked up in the installed layer.
  EXPECT_EQ(Outcome([] { CheckDateOrder(QVString("2024011"), QVString("20240101")); }),
            "QVCO015  ;QVMF100: not a date");
  EXPECT_EQ(Outcome([] { CheckDateOrder(QVString("20240101"), QVString("20240230")); }),
            "QVCO016  ;QVMF101: no such date 20240230");
}

TEST_F(DateRangeTest, Span) {
  const QVString begin("20240101");
  // Both end days count: 1 to 31 January is 31 days, and 1 February makes it 32. One day to itself
  // is therefore a span of 1, which a limit of 0 refuses.
  EXPECT_EQ(Outcome([&] { CheckDateSpan(begin, QVString("20240131"), 31); }), "");
  EXPECT_EQ(Outcome([&] { CheckDateSpan(begin, QVString("20240201"), 31); }), "QVCO018  ;31");
  EXPECT_EQ(Outcome([&] { CheckDateSpan(begin, begin, 1); }), "");
  EXPECT_EQ(Outcome([&] { CheckDateSpan(begin, begin, 0); }), "QVCO018  ;0");
  EXPECT_EQ(Outcome([&] { CheckDateSpan(begin, QVString("20240105"), -3); }), "QVCO018  ;-3");
  // The order is checked before the length, so a reversed range reports QVCO017 even under a
  // generous limit.
  EXPECT_EQ(Outcome([&] { CheckDateSpan(QVString("20240102"), begin, 99); }), "QVCO017");
}

}  // namespace
