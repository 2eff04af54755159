// TException carries its text unchanged; the shared constants hold their exact bytes; the system
// helpers give the design's version codes and the date and time forms.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "qvplatform/code_page.h"
#include "framework/types/shared_constants.h"
#include "framework/types/system_helpers.h"
#include "framework/types/t_exception.h"

namespace {

TEST(TExceptionTest, CarriesItsTextUnchanged) {
  EXPECT_EQ(TException().GetMessage(), "");
  const TException id("QVFR036");
  const TException copy(id);
  EXPECT_EQ(copy.GetMessage(), "QVFR036");
  EXPECT_EQ(copy.GetMessageA(), "QVFR036");
  TException assigned;
  assigned = id;
  EXPECT_EQ(assigned.GetMessage(), "QVFR036");
  // The assignment goes through a reference to the same object; the text must survive being
  // assigned to itself.
  TException& self = assigned;
  assigned = self;
  EXPECT_EQ(assigned.GetMessage(), "QVFR036");
  // More than 500 characters, so a text cut to a fixed-size buffer would be noticed.
  const std::string text = "Load FILESTOBEDOWNLOADED.TXT failed! " + std::string(500, 'x');
  try {
    throw TException(text);
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), text);
  }
}

// Text already written with these separators and markers can be read only while the bytes stay the
// same. The field separator includes its leading space.
TEST(SharedConstantsTest, ExactBytes) {
  EXPECT_EQ(g_FieldSeparator, " ;");
  EXPECT_EQ(g_RecordSeparator, "\r\n");
  EXPECT_EQ(g_ListSeparator, ", ");
  EXPECT_EQ(g_EmptyText, "");
  EXPECT_EQ(g_CRMarker, "<+Rx7Ytsc/>");
  EXPECT_EQ(g_LFMarker, "<+Nx7Ytsc/>");
  EXPECT_EQ(g_MaxAmount, "9999999999999.99");
  EXPECT_EQ(g_ZeroAmount, "0.00");
}

// The usual code is major * 100 + minor * 10, so 5.1 gives 510, and 6.1 off a workstation gives
// 619. On platform 1 the minor number is added as it is: 4.90 gives 490. Version 4.0 gives 499 on
// platform 2 but 400 on platform 1, which keeps the two apart, and the unlisted 4.20 gives -1.
TEST(SystemHelpersTest, WinVersionCodes) {
  struct Case {
    int platform, major, minor;
    bool workstation;
    int expected;
  };
  const std::vector<Case> cases = {
      {2, 5, 1, true, 510},  {2, 6, 1, true, 610},  {2, 6, 1, false, 619}, {2, 5, 0, false, 500},
      {2, 4, 0, true, 499},  {2, 5, 2, false, 520}, {1, 4, 0, true, 400},  {1, 4, 10, true, 410},
      {1, 4, 90, true, 490}, {1, 4, 20, true, -1},  {3, 5, 1, true, 510},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinVersionCode(c.platform, c.major, c.minor, c.workstation), c.expected);
  }
  EXPECT_GE(GetWinVersion(), 510);  // balloon tips and the larger dialog record are available
}

TEST(SystemHelpersTest, CodePageTests) {
  struct Case {
    uint32_t codePage;
    bool gb;
    bool big5;
  };
  // Code page 1252 answers false to both questions, so a false from one must not be taken as a
  // true from the other.
  for (const Case& c : {Case{936, true, false}, Case{950, false, true}, Case{1252, false, false}}) {
    platform::ScopedTextSettings settings({c.codePage, platform::kLangIdChineseSimplified});
    EXPECT_EQ(IsSystemGB(), c.gb) << c.codePage;
    EXPECT_EQ(IsSystemBig5(), c.big5) << c.codePage;
  }
}

// The values come from the running clock, so only their shape can be checked. Month and day carry
// no leading zero in the date form, while minutes have two digits.
TEST(SystemHelpersTest, DateAndTimeForms) {
  EXPECT_TRUE(std::regex_match(std::string(GetSysDateString()),
                               std::regex("[0-9]{4}/[1-9][0-9]?/[1-9][0-9]?")));
  EXPECT_TRUE(
      std::regex_match(std::string(GetSysTimeString()), std::regex("[0-9]{1,2}:[0-5][0-9]")));
  EXPECT_TRUE(std::regex_match(std::string(GetSysDateTimeString()),
                               std::regex("[0-9]{4}/[0-9]{1,2}/[0-9]{1,2} [0-9]{1,2}:[0-9]{2}")));
}

}  // namespace
