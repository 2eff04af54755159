// The rules of the typed texts (PIN, password, login name), the password scrambling and the
// small text helpers of the login engine, without a module: message boxes go to a fake user
// interface, message ids stay untranslated through a language-layer double.
#include "base/key_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/dialogs/online_login_form.h"
#include "base/online_login.h"
#include "base/scramble_password.h"
#include "common/fake_language_layer.h"
#include "framework/types/t_exception.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/literal_text.h"

namespace {

using base::GuardField;

// Runs the typed-text rules and reads their verdict from two places: the returned bool and the box
// text kept by a fake user interface. KeyRulesTest holds that fake, and ShownMessage reads
// whichever one ui_ points to. Tests that expect several boxes therefore put a new fake in ui_ and
// install it before the next check. The plain tests further down need no fixture, because they
// judge their helpers by return value, changed string or thrown message id alone.
class KeyRulesTest : public ::testing::Test {
 protected:
  // The text of the only box shown, or "" when none was shown.
  std::string ShownMessage() {
    // More than one box is recorded as a failure without ending the test, and the last text is
    // still returned for the caller's own comparison.
    const auto boxes = ui_->MessageBoxes();
    EXPECT_LE(boxes.size(), 1u);
    return boxes.empty() ? std::string() : boxes.back().text;
  }

  // Must stay declared before shown_, which is initialized from it; members are built in
  // declaration order.
  std::shared_ptr<platform::test_support::FakeUserInterface> ui_ =
      std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface shown_{ui_};
  ScopedLanguageLayer layer_{std::make_shared<FakeLanguageLayer>(936)};
};

// The pointers are borrowed, so a message built at run time must outlive the table that holds it.
struct PinCase {
  const char* text;
  bool checkSimple;
  const char* message;  // "" when the rule holds
};

TEST_F(KeyRulesTest, PinEditWantsAtLeastTheLengthInDigits) {
  // "1357246a" has eight characters but is refused like the seven-digit text, so length alone is
  // not enough. "11111111" fails or passes depending only on checkSimple.
  const PinCase cases[] = {
      {"13572468", false, ""},           {"135724680", false, ""},
      {"11111111", true, "QVMF007"},     {"12345678", true, "QVMF007"},
      {"87654321", true, "QVMF007"},     {"11111111", false, ""},
      {"1357246", false, "QVMF006  ;8"}, {"1357246a", false, "QVMF006  ;8"},
  };
  for (const PinCase& c : cases) {
    // A new fake for each row keeps earlier boxes out of ShownMessage, which tolerates one at
    // most.
    ui_ = std::make_shared<platform::test_support::FakeUserInterface>();
    platform::test_support::ScopedUserInterface shown(ui_);
    GuardField edit{c.text};
    EXPECT_EQ(base::KeyHelper::CheckPinEdit(edit, 8, c.checkSimple), *c.message == '\0') << c.text;
    EXPECT_EQ(ShownMessage(), c.message) << c.text;
    // Focus goes back to the field exactly when the rule refuses it.
    EXPECT_EQ(edit.focusRequested, *c.message != '\0') << c.text;
  }
}

TEST_F(KeyRulesTest, PinTextWantsExactlyTheLength) {
  // CheckPinEdit takes the same nine digits for a length of 8; here one digit too many is already
  // an error.
  EXPECT_FALSE(base::CheckPinText("135724680", 8, true));
  EXPECT_EQ(ShownMessage(), "QVMF006  ;8");
  ui_ = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface shown(ui_);
  EXPECT_FALSE(base::CheckPinText("22222222", 8, true));
  EXPECT_EQ(ShownMessage(), "QVMF007");
  // Empty text passes even though it is shorter than eight and the simple check is on.
  EXPECT_TRUE(base::CheckPinText("", 8, true));
  EXPECT_TRUE(base::CheckPinText("13572468", 8, true));
}

TEST_F(KeyRulesTest, PasswordEditRules) {
  // Both texts are named variables because the table keeps their c_str() pointers until the loop
  // ends.
  const std::string longRun = platform::Cp936(u8"不允许8位以上纯数字或字母密码");
  const std::string tooShort = platform::Cp936(u8"密码长度至少为8位");
  // The long-run rule starts above eight characters: eight digits or eight letters pass, nine of
  // one kind fail, and nine mixed ("abcd1234e") pass.
  const PinCase cases[] = {
      {"135724680", false, longRun.c_str()},
      {"abcdEFGHi", false, longRun.c_str()},
      {"13572468", false, ""},
      {"abcdEFGH", false, ""},
      {"abcd1234e", false, ""},
      {"a1!", false, tooShort.c_str()},
      {"aaaaaaaa", false, ""},
      {"aaaaaaaa", true, "QVMF007"},
  };
  for (const PinCase& c : cases) {
    ui_ = std::make_shared<platform::test_support::FakeUserInterface>();
    platform::test_support::ScopedUserInterface shown(ui_);
    GuardField edit{c.text};
    EXPECT_EQ(base::KeyHelper::CheckPasswordEdit(edit, c.checkSimple), *c.message == '\0')
        << c.text;
    EXPECT_EQ(ShownMessage(), c.message) << c.text;
  }
}

TEST_F(KeyRulesTest, HiddenEmptyOrCancelledFieldsSkipEveryRule) {
  // "1" would break both the length and the simple rule, so a pass shows that the hidden or
  // leaving state was what counted.
  GuardField hidden{"1", false};
  GuardField leaving{"1", true, true};
  GuardField empty{""};
  for (GuardField* edit : {&hidden, &leaving, &empty}) {
    EXPECT_TRUE(base::KeyHelper::CheckPinEdit(*edit, 8, true));
    EXPECT_TRUE(base::KeyHelper::CheckPasswordEdit(*edit, true));
  }
  EXPECT_EQ(ShownMessage(), "");
}

TEST(SimplePasswordTest, RepeatedAndRunsOfOne) {
  // With no pair of neighbours to compare, empty and one-character texts count as simple.
  EXPECT_TRUE(base::IsSimplePasswd(""));
  EXPECT_TRUE(base::IsSimplePasswd("x"));
  EXPECT_FALSE(base::IsSimplePasswd("13579"));
  EXPECT_TRUE(base::IsSimplePasswd("54321"));
  EXPECT_TRUE(base::IsSimplePasswd("abcdef"));
  // One step must hold through the whole text: "aaaab" has steps 0, 0, 0, 1 and is not simple, nor
  // is "13579" with its steps of two.
  EXPECT_FALSE(base::IsSimplePasswd("aaaab"));
}

TEST(LegalNameTest, RefusedSignsOutsideDoubleByteCharacters) {
  EXPECT_TRUE(base::IsLegalName(""));
  EXPECT_FALSE(base::IsLegalName("user#1"));
  EXPECT_FALSE(base::IsLegalName("a@b"));
  EXPECT_TRUE(base::IsLegalName("user-name_1"));
  // 0x81 opens a double-byte character, so the scan must skip the byte after it; "a@b" above is
  // refused for the same sign standing alone.
  EXPECT_TRUE(base::IsLegalName("\x81@x"));  // "@" as the second byte of a pair
  EXPECT_TRUE(base::IsLegalName("\x81["));
  EXPECT_FALSE(base::IsLegalName("a\\b"));
}

TEST(ScramblePasswordTest, SameLengthDigitsStayDigitsAndNoByteInTheError) {
  EXPECT_EQ(base::ScramblePassword(""), "");
  const std::string digits = base::ScramblePassword("0123456789");
  ASSERT_EQ(digits.size(), 10u);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_NE(digits, "0123456789");
  EXPECT_EQ(base::ScramblePassword("Pass-word!9").size(), 11u);
  EXPECT_NE(base::ScramblePassword("Ab"), base::ScramblePassword("Ac"));
  for (const char* text : {"pass word", "pass\xB0\xA1"}) {
    try {
      base::ScramblePassword(text);
      // Without this, a text that was wrongly accepted would pass unnoticed, as the only other
      // check sits in the handler.
      ADD_FAILURE() << "accepted " << text;
    } catch (const TException& e) {
      // Comparing the whole message, not a part, proves that the refused byte is not quoted in it.
      EXPECT_EQ(e.GetMessage(), "QVSM677");
    }
  }
}

TEST(ServerEnvironmentTest, FirstLabelDecides) {
  // Matching is by prefix and ignores case ("DEV01", "stx"). A leading dot is skipped, but a
  // leading blank is not, so " dev.bank" gives 0. Hosts with no label at all give -1.
  const struct {
    const char* host;
    int environment;
  } cases[] = {
      {"DEV01.bank.example", 1}, {"uat.bank", 2},   {"st.bank", 2},   {"stx.bank", 2},
      {"prod.bank", 0},          {"   ", -1},       {" dev.bank", 0}, {".dev.bank", 1},
      {"mydev.bank", 0},         {"www.test.x", 0}, {"...", -1},      {"", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::COnlineLogin::GetServerEnvironment(c.host), c.environment) << c.host;
  }
}

TEST(CheckBaseInfoTest, NameAndFourDigitGroups) {
  const auto check = [](const char* name, const char* version) {
    return base::COnlineLogin::CheckBaseInfo({{"APPNAM", name}, {"Version", version}});
  };
  EXPECT_TRUE(check("QuayView", "4.0.0.0"));
  EXPECT_TRUE(check("QVSDK", "0004.10.200.3"));
  // These cover a missing group, a trailing dot, an empty group, a letter, a blank and no text.
  for (const char* version : {"4.0.0", "4.0.0.0.", "4..0.0", "4.0.0.a", "4.0 .0.0", ""}) {
    EXPECT_FALSE(check("QvSdk", version)) << version;
  }
  EXPECT_FALSE(check("quayview2", "4.0.0.0"));
  EXPECT_FALSE(check("", "4.0.0.0"));
}

TEST(InitComTextTest, ProxyPasswordIsMaskedAndKeysSorted) {
  const std::string text = base::COnlineLogin::MaskedParameterText(
      {{"URL", "h"}, {"Proxy", "10.0.0.1;8080;c2VjcmV0"}, {"APPNAM", "QvSdk"}});
  // The mask is six stars for an eight-character password, so it does not give the length away.
  EXPECT_EQ(text, "APPNAM=QvSdk ;Proxy=10.0.0.1;8080;****** ;URL=h");
  EXPECT_EQ(text.find("c2VjcmV0"), std::string::npos);
}

TEST(TextHelpersTest, ShiftCodesAndTrimChars) {
  std::string names = "\x0E\xB0\xA1\x0F name";
  base::RemoveShiftCodes(names);
  EXPECT_EQ(names, "\xB0\xA1 name");
  std::string name = " \t user \t";
  // Each call strips one kind of character from the ends, so order matters: blanks go first and
  // stop at the tabs, then the tabs go, leaving the inner blanks in " user ".
  base::TrimChars(name, " ");
  base::TrimChars(name, "\t");
  EXPECT_EQ(name, " user ");
  std::string tabFirst = "\t user";
  base::TrimChars(tabFirst, " ");
  base::TrimChars(tabFirst, "\t");
  EXPECT_EQ(tabFirst, " user");
  std::string blanks = "   ";
  base::TrimChars(blanks, " ");
  EXPECT_EQ(blanks, "");
}

}  // namespace
