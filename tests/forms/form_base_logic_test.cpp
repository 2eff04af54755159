// The form base's logic without widgets: the geometry key and its restore and store, the
// caption suffix, the developer guide's address and the localisation report.
#include <gtest/gtest.h>

#include <string>

#include "forms/form_base_texts.h"
#include "forms/form_geometry.h"
#include "installation/test_installation.h"
#include "qvplatform/registry.h"

namespace {

using forms::FormBounds;
using forms::GeometryContext;

TEST(FormGeometryTest, KeyIsTheBase64OfNameAndHelpContext) {
  // The name and the decimal context are joined before encoding. A context of 0 still adds its
  // digit: ten letters and one digit make 11 bytes, hence 16 characters with one padding sign. The
  // second key encodes 8 + 7 = 15 bytes and needs no padding.
  EXPECT_EQ(forms::FormGeometryKey("LookLogFrm", 0),
            "SOFTWARE\\ZRT\\QuayView\\Temp\\TG9va0xvZ0ZybTA=");
  EXPECT_EQ(forms::FormGeometryKey("TMainFrm", 1234567),
            "SOFTWARE\\ZRT\\QuayView\\Temp\\VE1haW5Gcm0xMjM0NTY3");
}

TEST(FormGeometryTest, StoredValuesAreClampedAndThePlaceSkippedWhenCentred) {
  const FormBounds designed{10, 20, 400, 300};
  const GeometryContext free{false, 1024, 768};
  const GeometryContext centred{true, 1024, 768};
  // The expected bounds are in the order left, top, width, height, like the designed ones.
  struct Case {
    RegistryValueMap stored;
    GeometryContext context;
    bool applied;
    FormBounds expected;
  };
  // The number of stored values decides whether anything is applied, not their names: A to D count
  // as four. Once applied, an absent or unreadable place becomes 0 instead of keeping the designed
  // 10 and 20, while an unusable size falls back to 400 by 300. Negative places such as -8 are
  // kept.
  const Case cases[] = {
      {{{"WIDTH", "800"}, {"HEIGHT", "600"}, {"LEFT", "5"}, {"TOP", "7"}},
       free,
       true,
       {5, 7, 800, 600}},
      // Wider and higher than the desktop: exactly the desktop.
      {{{"WIDTH", "3000"}, {"HEIGHT", "2000"}, {"LEFT", "0"}, {"TOP", "0"}},
       free,
       true,
       {0, 0, 1024, 768}},
      {{{"WIDTH", "800"}, {"HEIGHT", "600"}, {"LEFT", "5"}, {"TOP", "7"}},
       centred,
       true,
       {10, 20, 800, 600}},
      // Hexadecimal texts and names in any letter case.
      {{{"width", "0x200"}, {"Height", "0X100"}, {"left", "-8"}, {"top", "abc"}},
       free,
       true,
       {-8, 0, 512, 256}},
      // Fewer than four values: nothing changes.
      {{{"WIDTH", "800"}, {"HEIGHT", "600"}, {"LEFT", "5"}}, free, false, designed},
      // Four values without a usable size keep the designed size, never an invisible form.
      {{{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}, free, true, {0, 0, 400, 300}},
      {{{"WIDTH", "0"}, {"HEIGHT", "-5"}, {"LEFT", "1"}, {"TOP", "2"}},
       free,
       true,
       {1, 2, 400, 300}},
  };
  for (const Case& c : cases) {
    // The bounds are changed in place, so each case needs a fresh copy of the designed ones.
    FormBounds bounds = designed;
    EXPECT_EQ(forms::ApplyStoredGeometry(c.stored, c.context, bounds), c.applied);
    EXPECT_EQ(bounds, c.expected) << c.stored.begin()->first;
  }
}

TEST(FormGeometryTest, StoredGeometryComesBackAtTheNextCreation) {
  qvtest::TestInstallation installation;
  const std::string key = forms::FormGeometryKey("LookLogFrm", 0);
  FormBounds bounds{1, 2, 3, 4};
  // Nothing is stored under the key yet, so the restore reports false and must leave the bounds
  // untouched.
  EXPECT_FALSE(forms::RestoreFormGeometry(key, {false, 1024, 768}, bounds));
  EXPECT_EQ(bounds, (FormBounds{1, 2, 3, 4}));

  ASSERT_TRUE(forms::StoreFormGeometry(key, {30, 40, 640, 480}));
  platform::RegValue value;
  // Reading the value directly pins its stored form, decimal text under the local machine root,
  // which a store and restore alone would not show.
  ASSERT_EQ(
      platform::ProcessRegistry().QueryValue(platform::kHKeyLocalMachine, key, "WIDTH", &value),
      platform::RegStatus::kOk);
  EXPECT_EQ(value.text, "640");
  // The bounds still hold 1, 2, 3, 4 here, so the comparison below proves that all four numbers
  // were read back.
  EXPECT_TRUE(forms::RestoreFormGeometry(key, {false, 1024, 768}, bounds));
  EXPECT_EQ(bounds, (FormBounds{30, 40, 640, 480}));
}

TEST(FormBaseTextsTest, CaptionSuffixOfTheHelpContext) {
  // The length of the decimal text, sign included, selects the form. Up to five characters stand
  // bare, as 99999 does. Longer texts are cut to six characters and put in parentheses, so 1234567
  // shows as 123456, and -12345 with its six characters is shown whole. Zero gives no suffix.
  const std::pair<int, std::string> cases[] = {
      {0, ""},
      {42, "42"},
      {99999, "99999"},
      {123456, " (123456)"},
      {1234567, " (123456)"},
      {-42, "-42"},
      {-12345, " (-12345)"},
  };
  for (const auto& [context, suffix] : cases) {
    EXPECT_EQ(forms::HelpContextCaptionSuffix(context), suffix) << context;
  }
}

TEST(FormBaseTextsTest, DevelopGuideAddressTakesOnlyAWebAddressFromTheBank) {
  const std::string builtIn = forms::kBuiltInDevelopGuideUrl;
  // Blanks around the text are dropped and the scheme matches in any letter case. The address must
  // begin with the scheme and have something after it, so a file path, a bare scheme or an option
  // placed before an address gives the built-in page.
  const std::pair<std::string, std::string> cases[] = {
      {"  https://bank.example/guide  ", "https://bank.example/guide"},
      {"HTTP://bank.example/g?a=1", "HTTP://bank.example/g?a=1"},
      {"", builtIn},
      {"   ", builtIn},
      {"https://", builtIn},
      {"file:///etc/passwd", builtIn},
      {"/usr/bin/xterm", builtIn},
      {"-e https://x", builtIn},
  };
  for (const auto& [configured, address] : cases) {
    EXPECT_EQ(forms::DevelopGuideAddressFrom(configured), address) << configured;
  }
  // Before any bank user has logged in there are no tables: the built-in page.
  EXPECT_EQ(forms::DevelopGuideAddress(nullptr), builtIn);
}

TEST(FormBaseTextsTest, LocalisationReportNamesTheFormAndEachFailedProperty) {
  QVStringVector errors;
  errors.push_back(forms::PropertyFailureLine("btnOk", "Caption"));
  errors.push_back(forms::PropertyFailureLine("lvList", "Items"));
  // Each failure line gets its own line break, in the order of the failures, and an empty line
  // separates them from the closing hint.
  EXPECT_EQ(forms::LocalisationReport("QVSDKManager", "TLockFrm", errors),
            "QVSDKManager::TLockFrm::FormCreate::SetComponentsStrings() failed with message:\r\n"
            "Control btnOk property Caption set failed.\r\n"
            "Control lvList property Items set failed.\r\n"
            "\r\nPlease use Vocabench to collect the string resources!");
}

}  // namespace
