/*
 * Checks how settings are looked up: a value under kSettingsKey in the registry wins, and the
 * built-in default answers when there is none. Each test writes through registry_ and reads
 * through the platform functions, which take no registry argument, so the two meet only because
 * the fixture installs registry_ for the whole process. Log captures count the complaints a read
 * makes, and the last test covers what a read scope remembers.
 */
#include "qvplatform/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "qvplatform/ascii.h"
#include "qvplatform/registry.h"
#include "registry_test_support.h"
#include "scratch_folder.h"

namespace {

using platform::kHKeyLocalMachine;
using platform::kSettingsKey;
using platform::RegStatus;
using platform::RegValue;

class SettingsTest : public ::testing::Test {
 protected:
  // Declaration order matters: the registry's path needs the folder, and the installation needs
  // the registry. Destruction runs in reverse, so the folder is removed last.
  platform_test::ScratchFolder temp_;
  platform::FileRegistry registry_{temp_.path() + "reg"};
  registry_test::ScopedProcessRegistry installed_{&registry_};
};

TEST_F(SettingsTest, DefaultUntilTheRegistryOverridesIt) {
  ASSERT_FALSE(platform::SettingDefaults().empty());
  for (const platform::SettingDefault& row : platform::SettingDefaults()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_TRUE(platform::HasSettingDefault(row.name));
    EXPECT_EQ(platform::ReadSetting(row.name), row.value);
    EXPECT_EQ(platform::ReadSetting(platform::AsciiUpper(row.name)), row.value);

    // Writes under the lower-case name, then overwrites and deletes under the table's own
    // spelling. The default returns after a single delete only if both spellings name the same
    // value.
    const std::string lower = platform::AsciiLower(row.name);
    ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kSettingsKey, RegValue::Sz(lower, "override")),
              RegStatus::kOk);
    EXPECT_EQ(platform::ReadSetting(row.name), "override");
    // 4000000000 is above 2147483647, the largest signed 32-bit number, so a signed conversion
    // would print -294967296 instead.
    ASSERT_EQ(
        registry_.SetValue(kHKeyLocalMachine, kSettingsKey, RegValue::Dword(row.name, 4000000000u)),
        RegStatus::kOk);
    EXPECT_EQ(platform::ReadSetting(row.name), "4000000000");
    ASSERT_EQ(registry_.DeleteValue(kHKeyLocalMachine, kSettingsKey, row.name), RegStatus::kOk);
    EXPECT_EQ(platform::ReadSetting(row.name), row.value);
  }
}

TEST_F(SettingsTest, DefaultNamesAreUniqueIgnoringCase) {
  std::set<std::string> seen;
  for (const platform::SettingDefault& row : platform::SettingDefaults()) {
    EXPECT_FALSE(row.name.empty());
    // insert() reports false in second when the folded name is already present, so "Limit" and
    // "LIMIT" would clash.
    EXPECT_TRUE(seen.insert(platform::AsciiLower(row.name)).second) << row.name;
  }
}

TEST_F(SettingsTest, UnknownNameIsALoggedProgrammingError) {
  registry_test::LogCapture log;
  EXPECT_FALSE(platform::HasSettingDefault("NoSuchSetting"));
  EXPECT_EQ(platform::ReadSetting("NoSuchSetting"), "");
  // The two calls above may log one line between them. ASSERT stops the test here, before
  // lines()[0] could index an empty vector.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("\"NoSuchSetting\""), std::string::npos);

  // A value that only the registry knows is read without complaint.
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kSettingsKey, RegValue::Sz("Local", "1")),
            RegStatus::kOk);
  EXPECT_EQ(platform::ReadSetting("Local"), "1");
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SettingsTest, IntegerSettings) {
  registry_test::LogCapture log;
  int64_t value = 0;
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kSettingsKey, RegValue::Sz("Limit", "-25")),
            RegStatus::kOk);
  EXPECT_TRUE(platform::ReadSettingInt("Limit", &value));
  EXPECT_EQ(value, -25);
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kSettingsKey, RegValue::Dword("Limit", 7)),
            RegStatus::kOk);
  EXPECT_TRUE(platform::ReadSettingInt("Limit", &value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(log.lines().empty());

  // A text that is no number is reported, and without a default there is no value.
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kSettingsKey, RegValue::Sz("Limit", "7 days")),
            RegStatus::kOk);
  // A marker unlike any value read before, which shows that a failed read leaves the output
  // untouched.
  value = 99;
  EXPECT_FALSE(platform::ReadSettingInt("Limit", &value));
  EXPECT_EQ(value, 99);
  // The log was empty before this read, so both lines come from the one failed call.
  EXPECT_EQ(log.lines().size(), 2u);
}

// Inside a scope each setting comes from one registry look-up: an edit made after the first read
// shows only once the outermost scope has ended, whatever the name's letter case or the reader.
TEST_F(SettingsTest, AScopeReadsEachSettingOnceAndTheNextScopeReadsAfresh) {
  const auto set = [&](const char* name, const char* text) {
    ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kSettingsKey, RegValue::Sz(name, text)),
              RegStatus::kOk);
  };
  set("Limit", "5");
  int64_t value = 0;
  {
    platform::SettingsReadScope outer;
    EXPECT_EQ(platform::ReadSetting("Limit"), "5");
    EXPECT_EQ(platform::ReadSetting("ChannelPostTimeoutMs"), "60000");  // its default
    set("Limit", "6");
    set("ChannelPostTimeoutMs", "1000");
    {
      platform::SettingsReadScope inner;
      // The registry already holds "6", yet the outer scope's text "5" is what gets parsed,
      // through another letter case and the integer reader.
      EXPECT_TRUE(platform::ReadSettingInt("LIMIT", &value));
      EXPECT_EQ(value, 5);
    }
    EXPECT_EQ(platform::ReadSetting("limit"), "5") << "an inner scope's end forgets nothing";
    EXPECT_EQ(platform::ReadSetting("ChannelPostTimeoutMs"), "60000")
        << "a value missing at the first read stays missing";
    // Another thread has no scope and reads the registry.
    std::string elsewhere;
    // join() finishes the thread before elsewhere is compared, so the captured reference has no
    // concurrent use.
    std::thread([&] { elsewhere = platform::ReadSetting("Limit"); }).join();
    EXPECT_EQ(elsewhere, "6");
  }
  EXPECT_EQ(platform::ReadSetting("Limit"), "6");
  EXPECT_EQ(platform::ReadSetting("ChannelPostTimeoutMs"), "1000");
  // Opened after the edits, this scope must yield 6; a 5 would mean that the ended scope's values
  // had survived.
  platform::SettingsReadScope next;
  EXPECT_TRUE(platform::ReadSettingInt("Limit", &value));
  EXPECT_EQ(value, 6);
}

}  // namespace
