// Test support of the host communication library: a temporary installation (<root>/inst/ with
// Bin/, SysData/ and SysProp/) holding copies of the built libQVCom.so, libQVCrypt.so and the
// crypto double (tests/qvcrypt/crypt_double), and of the Big5 code tables; a registry of its own;
// both installed as the process's while the object lives. The built paths come as compile
// definitions (tests/comm/CMakeLists.txt).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/installation.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace comm_test {

// Names of the copies in Bin; "QVCom.dll", "QVCrypt.dll" and "QvCryptDouble.dll" load them.
inline constexpr char kComModule[] = "Bin/libQVCom.so";
inline constexpr char kCryptModule[] = "Bin/libQVCrypt.so";
inline constexpr char kCryptDouble[] = "Bin/libQvCryptDouble.so";

class CommInstallation {
 public:
  CommInstallation() {
    namespace fs = std::filesystem;
    std::string pattern = "/tmp/qvcom-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(pattern).string() + "/";
    install_ = root_ + "inst/";
    for (const char* folder : {"Bin", "SysData", "SysProp"})
      fs::create_directories(install_ + folder);
    fs::copy_file(QV_QVCOM_MODULE, install_ + kComModule);
    fs::copy_file(QV_QVCRYPT_MODULE, install_ + kCryptModule);
    fs::copy_file(QV_QVCRYPT_DOUBLE, install_ + kCryptDouble);
    for (const char* table : {"Big5ToGB.dat", "GBToBig5.dat"}) {
      fs::copy_file(std::string(QV_SYSDATA_DIR) + "/" + table, install_ + "SysData/" + table);
    }
    registry_ = std::make_unique<platform::FileRegistry>(root_ + "reg");
    previous_registry_ = platform::SetProcessRegistry(registry_.get());
    platform::SetInstallPathForTesting(install_);
  }

  ~CommInstallation() {
    platform::SetInstallPathForTesting(std::nullopt);
    platform::SetProcessRegistry(previous_registry_);
    registry_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  CommInstallation(const CommInstallation&) = delete;
  CommInstallation& operator=(const CommInstallation&) = delete;

  // The temporary folder and the installation folder, Linux form with a closing "/".
  const std::string& root() const { return root_; }
  const std::string& install() const { return install_; }
  std::string File(const std::string& relative) const { return install_ + relative; }
  platform::Registry& registry() { return *registry_; }

  // Writes an encrypted file (the installation's stream format) through the loaded crypto module.
  static bool WriteEncrypted(platform::ModuleHandle cryptModule, const std::string& path,
                             const std::string& content) {
    auto save = reinterpret_cast<QvCryptSaveStreamFn>(
        platform::BindByOrdinal(cryptModule, kQvCryptOrdSaveEncryptStream));
    return save != nullptr &&
           save(path.c_str(), content.data(), static_cast<int32_t>(content.size())) == 1;
  }

 private:
  std::string root_;
  std::string install_;
  std::unique_ptr<platform::FileRegistry> registry_;
  platform::Registry* previous_registry_ = nullptr;
};

}  // namespace comm_test
