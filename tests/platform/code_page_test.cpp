/*
 * Checks the text settings of the process: the defaults, and scoped overrides that nest, so that
 * the innermost answers until its scope ends.
 */
#include "qvplatform/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePageSettings, DefaultsWithoutRegistryValues) {
  platform::ReloadTextSettings();
  EXPECT_EQ(platform::AnsiCodePage(), 936u);
  EXPECT_EQ(platform::SystemLanguageId(), 2052);
}

TEST(CodePageSettings, TestOverrideNestsAndRestores) {
  // The end of the test compares with what was in force at its start, not with 936 and 2052, so it
  // holds under other starting settings too.
  const platform::TextSettings before = platform::CurrentTextSettings();
  {
    platform::ScopedTextSettings big5({.ansi_code_page = 950, .system_language_id = 1028});
    EXPECT_EQ(platform::AnsiCodePage(), 950u);
    EXPECT_EQ(platform::SystemLanguageId(), 1028);
    {
      platform::ScopedTextSettings english({.ansi_code_page = 1252, .system_language_id = 1033});
      EXPECT_EQ(platform::AnsiCodePage(), 1252u);
      // A reload forgets the registry's values, never a test's override.
      platform::ReloadTextSettings();
      EXPECT_EQ(platform::SystemLanguageId(), 1033);
    }
    EXPECT_EQ(platform::AnsiCodePage(), 950u);
  }
  EXPECT_EQ(platform::AnsiCodePage(), before.ansi_code_page);
  EXPECT_EQ(platform::SystemLanguageId(), before.system_language_id);
}

}  // namespace
