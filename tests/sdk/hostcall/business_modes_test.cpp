// Business-mode look-ups over the user's table under SYS:USER:VPAUTY, the completion of a request
// section, and the module's options.
#include "sdk/hostcall/business_modes.h"

#include <gtest/gtest.h>

#include <string>

#include "host_call_fixture.h"
#include "sdk/hostcall/module_options.h"

namespace {

// Checks the look-ups between a business code, a mode number and its alias, and the step that
// completes a request section from them. The constructor gives the logged-in user a small table,
// and the first two tests work on it: one asks the look-ups directly, the other lets the resolve
// functions fill BUSMOD and BUSCOD or refuse with an error code. The last test leaves the table
// aside and reads options from the fixture's registry.
class BusinessModesTest : public hostcall_test::HostCallFixture {
 protected:
  BusinessModesTest() {
    // The first two rows differ only in BUSMOD, so their order decides between 00001 and 00002.
    // The third has the step BUSCHK, which sets the plain look-ups apart from the any-step ones.
    TUserInfo().SetVpAuty({
        {{"BUSCOD", "N02030"}, {"BUSMOD", "00001"}, {"MODALS", "Pay"}, {"OPRSTP", "BUSOPR"}},
        {{"BUSCOD", "N02030"}, {"BUSMOD", "00002"}, {"MODALS", "Pay"}, {"OPRSTP", "BUSOPR"}},
        {{"BUSCOD", "N02030"}, {"BUSMOD", "00003"}, {"MODALS", "Check"}, {"OPRSTP", "BUSCHK"}},
        {{"BUSCOD", "N09010"}, {"BUSMOD", "00009"}, {"MODALS", "Pay"}, {"OPRSTP", "BUSOPR"}},
    });
  }

  // An empty argument leaves its field out, while blanks are written, so a missing and a blank
  // value can be tested apart.
  static QVIniPlus Request(const std::string& busmod, const std::string& modals) {
    QVIniPlus request;
    if (!busmod.empty()) request.PutField("NTOPRMODX", "BUSMOD", busmod, 0);
    if (!modals.empty()) request.PutField("NTOPRMODX", "MODALS", modals, 0);
    return request;
  }
};

TEST_F(BusinessModesTest, LookupsTakeTheFirstExactMatchAndOnlyOperationsUnlessAnyStep) {
  EXPECT_TRUE(UserHasBusiness("N02030"));
  EXPECT_FALSE(UserHasBusiness("N02031"));
  EXPECT_EQ(LookupBusinessMode("N02030", "Pay"), "00001");
  EXPECT_EQ(LookupBusinessMode("N09010", "Pay"), "00009");
  EXPECT_EQ(LookupBusinessMode("N02030", "pay"), "");
  // The row exists, but its step is BUSCHK; only the any-step look-up below finds 00003.
  EXPECT_EQ(LookupBusinessMode("N02030", "Check"), "");
  EXPECT_EQ(LookupBusinessModeAnyStep("N02030", "Check"), "00003");
  EXPECT_EQ(LookupModeAlias("N02030", "00002"), "Pay");
  EXPECT_EQ(LookupModeAlias("N02030", "00003"), "");

  TUserInfo().SetVpAuty({});
  EXPECT_FALSE(UserHasBusiness("N02030"));
}

TEST_F(BusinessModesTest, ResolvingCompletesTheSectionOrNamesTheFailure) {
  // A BUSMOD that is not blank wins: 00007 is not in the table and still passes, even beside the
  // alias Unknown. Otherwise the alias is looked up, and the error names the obstacle: SDKBP01
  // when mode and alias are both blank, SDKCM01 for an empty code, SDKCM02 when no row fits.
  const struct {
    std::string busmod, modals, code;
    bool anyStep;
    std::string error;  // empty: resolved
    std::string busmodAfter;
  } cases[] = {
      {"", "Pay", "N02030", false, "", "00001"},
      {" 00007 ", "", "N02030", false, "", " 00007 "},  // kept with its blanks, not looked up
      {"00007", "Unknown", "N02030", false, "", "00007"},
      {"   ", "  ", "N02030", false, "SDKBP01", ""},
      {"", "Pay", "", false, "SDKCM01", ""},
      {"", "Check", "N02030", false, "SDKCM02", ""},
      {"", "Check", "N02030", true, "", "00003"},
      {"", " Pay ", "N02030", false, "", "00001"},  // the alias is trimmed for the look-up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.busmod + "/" + c.modals + "/" + c.code);
    QVIniPlus request = Request(c.busmod, c.modals);
    const QVIniPlus before = request;
    // The marker shows that success leaves the caller's error text alone instead of clearing it.
    QVString error = "untouched";
    const bool resolved = c.anyStep
                              ? ResolveBusinessModeAnyStep(request, "NTOPRMODX", c.code, error)
                              : ResolveBusinessMode(request, "NTOPRMODX", c.code, error);
    EXPECT_EQ(resolved, c.error.empty());
    if (c.error.empty()) {
      EXPECT_EQ(error, "untouched");
      EXPECT_EQ(request.GetField("NTOPRMODX", "BUSMOD", 0), c.busmodAfter);
      EXPECT_EQ(request.GetField("NTOPRMODX", "BUSCOD", 0), c.code);
      // The trimming is for the look-up only: " Pay " finds 00001 and keeps its blanks in the
      // request.
      EXPECT_EQ(request.GetField("NTOPRMODX", "MODALS", 0), c.modals);
    } else {
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(request.ToString(), before.ToString());
    }
  }

  QVIniPlus empty;
  QVString error;
  EXPECT_FALSE(ResolveBusinessMode(empty, "NTOPRMODX", "N02030", error));
  EXPECT_EQ(error, "SDKBP01");
  EXPECT_TRUE(empty.empty());
}

TEST_F(BusinessModesTest, OptionsAreReadAnewAndAbsentOnesAreEmpty) {
  EXPECT_EQ(ReadOption("CheckFreqSlient"), "");
  SetOption("CheckFreqSlient", "TRUE");
  EXPECT_EQ(ReadOption("CheckFreqSlient"), "TRUE");
  // Written directly because SetOption stores strings only; the number 12 is read back as decimal
  // text.
  env_.registry().SetValue(platform::kHKeyLocalMachine, kModuleOptionsKey,
                           platform::RegValue::Dword("Retries", 12));
  EXPECT_EQ(ReadOption("Retries"), "12");
  EXPECT_EQ(ReadOption("Missing"), "");
}

}  // namespace
