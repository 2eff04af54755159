// The call-frequency limits: the first call of each kind, the interval boundary, the refusal text,
// the exempt application, the silent option, users apart, and the call type of a code.
#include <gtest/gtest.h>

#include <string>

#include "host_call_fixture.h"

namespace {

using hostcall_test::kSdk0026Text;

// Follows a limit from a stamp to the next check: the stamp records the time for the current user
// and call type, and the check answers with an empty text or the SDK0026 refusal. Time comes from
// the fixture's manual clock, so the boundaries are exact to the millisecond. Intervals are set
// per type for all users together, while stamps belong to one user. The fixture starts every
// interval at zero, so a test sets those it needs.
class CallFrequencyTest : public hostcall_test::HostCallFixture {};

TEST_F(CallFrequencyTest, TheFirstCallOfEachKindPassesWhateverTheTick) {
  // The manual clock stands at 5 ms: a stamp of "0" would make the first call look 5 ms late.
  for (int type : {FREQ_QUERY, FREQ_OPERATE, FREQ_NOTIFY}) {
    SetMinimumInterval(type, 60000);
    EXPECT_EQ(CheckCallFrequency(type), "") << type;
  }
  StampCallFrequency(FREQ_QUERY);
  EXPECT_EQ(CheckCallFrequency(FREQ_QUERY), kSdk0026Text);
  EXPECT_EQ(CheckCallFrequency(FREQ_OPERATE), "");
  EXPECT_EQ(CheckCallFrequency(FREQ_NOTIFY), "");
}

TEST_F(CallFrequencyTest, ACallExactlyOneIntervalLaterPassesAndACheckRecordsNothing) {
  SetMinimumInterval(FREQ_OPERATE, 2000);
  StampCallFrequency(FREQ_OPERATE);
  // One millisecond short of 2000 is still refused; the next Advance reaches the boundary, which
  // passes.
  clock_.Advance(1999);
  EXPECT_EQ(CheckCallFrequency(FREQ_OPERATE), kSdk0026Text);
  clock_.Advance(1);
  EXPECT_EQ(CheckCallFrequency(FREQ_OPERATE), "");
  EXPECT_EQ(CheckCallFrequency(FREQ_OPERATE), "");

  // An interval of zero lifts the limit, even directly after a stamp.
  SetMinimumInterval(FREQ_OPERATE, 0);
  StampCallFrequency(FREQ_OPERATE);
  EXPECT_EQ(CheckCallFrequency(FREQ_OPERATE), "");
}

TEST_F(CallFrequencyTest, OnlyTrueInAnyLetterCaseHoldsTheCallBack) {
  SetMinimumInterval(FREQ_QUERY, 2000);
  const struct {
    std::string option;
    bool held;
  } cases[] = {{"TRUE", true}, {"true", true}, {"1", false}, {"YES", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    SetOption(kCheckFreqSilentOption, c.option);
    // Each row needs a new stamp, since the clock has moved on. With 500 of 2000 ms gone, a held
    // call sleeps the remaining 1500.
    StampCallFrequency(FREQ_QUERY);
    clock_.Advance(500);
    const uint64_t before = clock_.Slept();
    EXPECT_EQ(CheckCallFrequency(FREQ_QUERY), c.held ? "" : kSdk0026Text);
    EXPECT_EQ(clock_.Slept() - before, c.held ? 1500u : 0u);
  }
}

TEST_F(CallFrequencyTest, UsersHaveStampsOfTheirOwnAndUnknownUsersAreNotLimited) {
  SetMinimumInterval(FREQ_QUERY, 2000);
  StampCallFrequency(FREQ_QUERY);
  LogIn("BOB");
  EXPECT_EQ(CheckCallFrequency(FREQ_QUERY), "");
  StampCallFrequency(FREQ_QUERY);
  // Only the name changes, without a new login, so ALICE meets the stamp she left before BOB came.
  TUserInfo().SetLoginName("ALICE");
  EXPECT_EQ(CheckCallFrequency(FREQ_QUERY), kSdk0026Text);

  // After a logout the name is not limited; a new login starts with fresh stamps.
  UserFrequencies::Remove("ALICE");
  StampCallFrequency(FREQ_QUERY);
  EXPECT_EQ(CheckCallFrequency(FREQ_QUERY), "");
  LogIn("ALICE");
  EXPECT_EQ(CheckCallFrequency(FREQ_QUERY), "");

  // NOBODY has no registered frequency, so the stamp has nowhere to go and the check finds no
  // limit.
  TUserInfo().SetLoginName("NOBODY");
  StampCallFrequency(FREQ_QUERY);
  EXPECT_EQ(CheckCallFrequency(FREQ_QUERY), "");
}

TEST_F(CallFrequencyTest, SignedCodesAreOperationsAndEveryOtherCodeIsAQuery) {
  g_GlobalVar->SetSignedCodes({{"NTPAYAGT", ""}});
  EXPECT_EQ(CallTypeOfCode("NTPAYAGT"), FREQ_OPERATE);
  EXPECT_EQ(CallTypeOfCode("ntpayagt"), FREQ_QUERY);
  EXPECT_EQ(CallTypeOfCode("NTQACINF"), FREQ_QUERY);

  SetMinimumInterval(FREQ_OPERATE, 2000);
  StampCallFrequencyByCode("NTPAYAGT");
  EXPECT_EQ(CheckCallFrequencyByCode("NTPAYAGT"), kSdk0026Text);
  EXPECT_EQ(CheckCallFrequencyByCode("NTQACINF"), "");

  delete g_GlobalVar;
  // The null pointer selects the fallback to a query, and it keeps the fixture's destructor from
  // deleting the object twice.
  g_GlobalVar = nullptr;
  EXPECT_EQ(CallTypeOfCode("NTPAYAGT"), FREQ_QUERY);
}

TEST_F(CallFrequencyTest, TypesOutsideTheThreeAreNotLimited) {
  SetMinimumInterval(7, 2000);
  // The interval for type 7 was not kept, so it reads as zero.
  EXPECT_EQ(GetMinimumInterval(7), 0u);
  StampCallFrequency(7);
  EXPECT_EQ(CheckCallFrequency(7), "");
  EXPECT_EQ(CheckCallFrequency(-1), "");
}

}  // namespace
