// The addresses the main form's help commands hand to the desktop's opener: the developer guide
// only at a web address of the bank's, and this year's system log as a Linux path.
#include "manager/core/mainform/main_form_help.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "installation/test_installation.h"

namespace {

TEST(DevelopGuideTest, OnlyAWebAddressOfTheBankReplacesTheBuiltInOne) {
  const std::string builtIn = manager::kBuiltInDevelopGuide;
  const std::pair<std::string, std::string> cases[] = {
      {"", builtIn},
      {"   ", builtIn},
      {" https://bank.example/guide ", "https://bank.example/guide"},
      {"HTTP://bank.example/g", "HTTP://bank.example/g"},
      {"file:///bin/sh", builtIn},
      {"/usr/bin/xterm", builtIn},
      {"https://", builtIn},
      {"javascript:alert(1)", builtIn},
  };
  for (const auto& [bank, expected] : cases) {
    EXPECT_EQ(manager::DevelopGuideAddressOf(bank), expected) << bank;
  }
  // Before any login there are no system parameters.
  EXPECT_EQ(manager::DevelopGuideAddress(), builtIn);
}

TEST(SystemLogPathTest, TheSystemLogOfTheYearIsALinuxPathInTheLogFolder) {
  qvtest::TestInstallation installation{qvtest::InstallationPlan().InstallPathValue()};
  const auto when = std::chrono::system_clock::from_time_t(1767225600 + 86400 * 40);  // 2026
  EXPECT_EQ(manager::SystemLogPath(when), installation.install() + "Log/2026/SysLog.txt");
}

}  // namespace
