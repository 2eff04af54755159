#include "qvplatform/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvplatform/log.h"
#include "qvplatform/registry.h"
#include "scratch_folder.h"

namespace {

using platform::RegValue;

constexpr const char* kCodePageKey = "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage";
constexpr const char* kLanguageKey = "SYSTEM\\CurrentControlSet\\Control\\Nls\\Language";

// A process registry of its own in a scratch folder; the settings are read afresh from it.
class CodePageSettingsTest : public ::testing::Test {
 protected:
  CodePageSettingsTest()
      : registry_(scratch_.path()), previous_(platform::SetProcessRegistry(&registry_)) {
    platform::ReloadTextSettings();
  }
  ~CodePageSettingsTest() override {
    platform::SetProcessRegistry(previous_);
    platform::ReloadTextSettings();
  }

  void Write(const char* key, const RegValue& value) {
    ASSERT_EQ(registry_.SetValue(platform::kHKeyLocalMachine, key, value),
              platform::RegStatus::kOk);
    platform::ReloadTextSettings();
  }

  platform_test::ScratchFolder scratch_;
  platform::FileRegistry registry_;
  platform::Registry* previous_;
};

TEST_F(CodePageSettingsTest, DefaultsWhenTheValuesAreAbsent) {
  EXPECT_EQ(platform::AnsiCodePage(), 936u);
  EXPECT_EQ(platform::SystemLanguageId(), 2052);
}

TEST_F(CodePageSettingsTest, ReadsWindowsFormsOfTheValues) {
  // Windows keeps ACP as decimal text and the language id as hexadecimal text.
  Write(kCodePageKey, RegValue::Sz("ACP", "950"));
  Write(kLanguageKey, RegValue::Sz("Default", "0404"));
  EXPECT_EQ(platform::AnsiCodePage(), 950u);
  EXPECT_EQ(platform::SystemLanguageId(), 1028);

  Write(kCodePageKey, RegValue::Dword("ACP", 936));
  Write(kLanguageKey, RegValue::Dword("Default", 3076));
  EXPECT_EQ(platform::AnsiCodePage(), 936u);
  EXPECT_EQ(platform::SystemLanguageId(), 3076);
}

TEST_F(CodePageSettingsTest, ReadOnceUntilReloaded) {
  EXPECT_EQ(platform::AnsiCodePage(), 936u);
  ASSERT_EQ(
      registry_.SetValue(platform::kHKeyLocalMachine, kCodePageKey, RegValue::Sz("ACP", "950")),
      platform::RegStatus::kOk);
  EXPECT_EQ(platform::AnsiCodePage(), 936u);
  platform::ReloadTextSettings();
  EXPECT_EQ(platform::AnsiCodePage(), 950u);
}

TEST_F(CodePageSettingsTest, BadValuesAreLoggedAndDefaultsUsed) {
  std::vector<std::string> lines;
  auto previous_sink = platform::SetLogSink(
      [&](platform::LogLevel, std::string_view text) { lines.emplace_back(text); });
  const struct {
    RegValue code_page;
    RegValue language;
  } cases[] = {
      {RegValue::Sz("ACP", "9 36"), RegValue::Sz("Default", "zh-CN")},
      {RegValue::Sz("ACP", ""), RegValue::Sz("Default", "0")},
      {RegValue::Dword("ACP", 437), RegValue::Dword("Default", 0x10000)},
      {RegValue::Sz("ACP", "1200"), RegValue::Sz("Default", "-804")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code_page.ToText() + " / " + c.language.ToText());
    lines.clear();
    Write(kCodePageKey, c.code_page);
    Write(kLanguageKey, c.language);
    EXPECT_EQ(platform::AnsiCodePage(), 936u);
    EXPECT_EQ(platform::SystemLanguageId(), 2052);
    EXPECT_EQ(lines.size(), 2u);
  }
  platform::SetLogSink(previous_sink);
}

TEST_F(CodePageSettingsTest, TestOverrideWinsNestsAndRestores) {
  Write(kCodePageKey, RegValue::Sz("ACP", "950"));
  {
    platform::ScopedTextSettings gbk({.ansi_code_page = 936, .system_language_id = 2052});
    EXPECT_EQ(platform::AnsiCodePage(), 936u);
    {
      platform::ScopedTextSettings english({.ansi_code_page = 1252, .system_language_id = 1033});
      EXPECT_EQ(platform::AnsiCodePage(), 1252u);
      // A reload forgets the registry's values, never a test's override.
      platform::ReloadTextSettings();
      EXPECT_EQ(platform::SystemLanguageId(), 1033);
    }
    EXPECT_EQ(platform::AnsiCodePage(), 936u);
  }
  EXPECT_EQ(platform::AnsiCodePage(), 950u);
  EXPECT_EQ(platform::SystemLanguageId(), 2052);
}

}  // namespace
