// A temporary installation for the module loader's tests: <root>/inst/ with Bin/ (holding copies
// of the test modules) and Plugin/, set as the process's installation folder while it lives.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "qvplatform/installation.h"

namespace qvtest {

class TempInstallation {
 public:
  TempInstallation() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "qv_modules_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(pattern);
    install_ = root_ / "inst";
    fs::create_directories(install_ / "Bin");
    fs::create_directories(install_ / "Plugin");
    fs::copy_file(QV_TEST_ORDINAL_MODULE, install_ / "Bin" / "libQvTestOrdinals.so");
    fs::copy_file(QV_TEST_PLAIN_MODULE, install_ / "Bin" / "libQvTestPlain.so");
    platform::SetInstallPathForTesting(install_.string());
  }
  ~TempInstallation() {
    platform::SetInstallPathForTesting(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempInstallation(const TempInstallation&) = delete;
  TempInstallation& operator=(const TempInstallation&) = delete;

  // The temporary folder that holds the installation (canonical).
  const std::filesystem::path& root() const { return root_; }
  // The installation folder (canonical, without a closing "/").
  const std::filesystem::path& install() const { return install_; }
  std::string BinFile(const std::string& file) const { return (install_ / "Bin" / file).string(); }

 private:
  std::filesystem::path root_;
  std::filesystem::path install_;
};

}  // namespace qvtest
