// The module loader's tests' installation: the one test installation with copies of the test
// modules in Bin and an empty Plugin folder, set as the process's installation while it lives.
#pragma once

#include <filesystem>
#include <string>

#include "installation/test_installation.h"

namespace platform_test {

class TempInstallation {
 public:
  TempInstallation()
      : installation_(qvtest::InstallationPlan()
                          .With(qvtest::modules::kOrdinalTestModule)
                          .With(qvtest::modules::kPlainTestModule)
                          .Folders({"Plugin"})),
        root_(installation_.root()),
        install_(std::filesystem::path(installation_.install()).parent_path()) {}

  // The scratch folder that holds the installation (canonical).
  const std::filesystem::path& root() const { return root_; }
  // The installation folder (canonical, without a closing "/").
  const std::filesystem::path& install() const { return install_; }
  std::string BinFile(const std::string& file) const { return installation_.File("Bin/" + file); }

 private:
  qvtest::TestInstallation installation_;
  std::filesystem::path root_;
  std::filesystem::path install_;
};

}  // namespace platform_test
