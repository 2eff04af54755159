// Test support of QVAs's tests: a temporary installation (with its registry) whose Bin folder
// stands for QVAs's folder, and a host that keeps the real file system but answers the program's
// place, the common data folder and the day from the test, records the programs it is asked to
// start, lists scripted running programs and, when a script is set, answers the bank's server
// from it instead of the network.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installation/test_installation.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "updater/updater_host.h"

namespace updater_test {

class TestHost : public updater::SystemUpdaterHost {
 public:
  struct Started {
    std::string path;
    std::vector<std::string> arguments;
  };
  // Answers a body: nothing for a failed post.
  using BankScript = std::function<std::optional<std::string>(const std::string& body)>;

  explicit TestHost(qvtest::TestInstallation& installation)
      : programFolder_(installation.File("Bin/")),
        commonFolder_(installation.NewFolder("common")) {}

  updater::ModuleLocation Program() override { return {programFolder_, programFile_}; }
  std::string CommonProductFolder() override { return commonFolder_; }
  std::string GetShortDateText() override { return today_; }
  bool PostToBank(std::string_view body, std::string* reply) override {
    posts_.emplace_back(body);
    if (!bank_) return SystemUpdaterHost::PostToBank(body, reply);
    const std::optional<std::string> answer = bank_(std::string(body));
    if (answer) *reply = *answer;
    return answer.has_value();
  }
  bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    started_.push_back({path, arguments});
    return startSucceeds_;
  }
  std::vector<std::string> RunningProgramNames() override { return running_; }

  std::string programFolder_;
  std::string programFile_ = "QVAs";
  std::string commonFolder_;
  std::string today_ = "2026/12/14";
  BankScript bank_;
  bool startSucceeds_ = true;
  std::vector<std::string> running_;
  std::vector<std::string> posts_;
  std::vector<Started> started_;
};

// Writes one of the settings of the process's (the installation's) registry.
inline void SetSetting(const std::string& name, const std::string& text) {
  platform::RegKey key;
  platform::RegKey::Create(platform::kHKeyLocalMachine, platform::kSettingsKey, &key);
  key.WriteString(name, text);
}

}  // namespace updater_test
