// A temporary installation for the module loader's tests: <scratch>/inst/ with Bin/ (holding
// copies of the test modules) and Plugin/, set as the process's installation folder while it
// lives.
#pragma once

#include <filesystem>
#include <string>

#include "qvplatform/installation.h"
#include "scratch_folder.h"

namespace platform_test {

class TempInstallation {
 public:
  TempInstallation()
      : root_(std::filesystem::canonical(scratch_.path())), install_(root_ / "inst") {
    namespace fs = std::filesystem;
    fs::create_directories(install_ / "Bin");
    fs::create_directories(install_ / "Plugin");
    fs::copy_file(QV_TEST_ORDINAL_MODULE, install_ / "Bin" / "libQvTestOrdinals.so");
    fs::copy_file(QV_TEST_PLAIN_MODULE, install_ / "Bin" / "libQvTestPlain.so");
    platform::SetInstallPathForTesting(install_.string());
  }
  ~TempInstallation() { platform::SetInstallPathForTesting(std::nullopt); }
  TempInstallation(const TempInstallation&) = delete;
  TempInstallation& operator=(const TempInstallation&) = delete;

  // The scratch folder that holds the installation (canonical).
  const std::filesystem::path& root() const { return root_; }
  // The installation folder (canonical, without a closing "/").
  const std::filesystem::path& install() const { return install_; }
  std::string BinFile(const std::string& file) const { return (install_ / "Bin" / file).string(); }

 private:
  ScratchFolder scratch_;
  std::filesystem::path root_;
  std::filesystem::path install_;
};

}  // namespace platform_test
