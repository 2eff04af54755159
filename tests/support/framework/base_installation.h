// A temporary installation for tests that start the modules through QVBase: <root>/inst/ with
// Bin/ holding copies of libgdm.so, libQVCrypt.so, the QVCom double (libQVCom.so) and a QVBase
// stand-in (libQVBase.so, whole or without its TraceLog export), and Plugin/ holding the store's
// two test plug-ins as libEcho.so and libStoreBack.so. While it lives it is the process's
// installation (platform::SetInstallPathForTesting) and a temporary registry holds its folder as
// InstallPath under HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Application.
//
// Needs the compile definitions of the framework bindings' tests (QV_GDM_MODULE,
// QV_QVCRYPT_MODULE, QV_TEST_QVBASE_DOUBLE, QV_TEST_QVBASE_NO_TRACELOG, QV_TEST_ECHO_PLUGIN,
// QV_TEST_STORE_PLUGIN) and the QVCom double's support library.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "comm/qvcom_double_client.h"
#include "qvplatform/installation.h"
#include "store/scoped_registry.h"
#include "framework/system/registry_helpers.h"

namespace qvtest {

inline constexpr char kTestAppName[] = "QvSdk";
inline constexpr char kTestAppKey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";

class BaseInstallation {
 public:
  enum class QVBaseKind { kWhole, kWithoutTraceLog, kNone };

  explicit BaseInstallation(QVBaseKind kind = QVBaseKind::kWhole) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "qv_base_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(pattern).string() + "/";
    install_ = root_ + "inst/";
    fs::create_directories(install_ + "Bin");
    fs::create_directories(install_ + "Plugin");
    fs::copy_file(QV_GDM_MODULE, install_ + "Bin/libgdm.so");
    fs::copy_file(QV_QVCRYPT_MODULE, install_ + "Bin/libQVCrypt.so");
    fs::copy_file(QvComDouble::BuiltPath(), install_ + "Bin/libQVCom.so");
    if (kind != QVBaseKind::kNone) {
      fs::copy_file(kind == QVBaseKind::kWhole ? QV_TEST_QVBASE_DOUBLE : QV_TEST_QVBASE_NO_TRACELOG,
                    install_ + "Bin/libQVBase.so");
    }
    fs::copy_file(QV_TEST_ECHO_PLUGIN, install_ + "Plugin/libEcho.so");
    fs::copy_file(QV_TEST_STORE_PLUGIN, install_ + "Plugin/libStoreBack.so");
    platform::SetInstallPathForTesting(install_);
    SetInstallPathValue(install_);
  }
  ~BaseInstallation() {
    platform::SetInstallPathForTesting(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BaseInstallation(const BaseInstallation&) = delete;
  BaseInstallation& operator=(const BaseInstallation&) = delete;

  // The installation folder in Linux form with a closing "/".
  const std::string& install() const { return install_; }
  std::string File(const std::string& relative) const { return install_ + relative; }
  platform::Registry& registry() { return registry_.registry(); }

  // Writes the registry's InstallPath value (the installation hook is left alone).
  void SetInstallPathValue(const std::string& folder) {
    WriteReg(platform::kHKeyLocalMachine, kTestAppKey, {{"InstallPath", folder}});
  }

 private:
  gdm_test::ScopedRegistry registry_;
  std::string root_;
  std::string install_;
};

}  // namespace qvtest
