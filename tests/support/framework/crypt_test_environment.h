// The test process's installation for the crypto binding and the log: a temporary folder holding
// an installation whose Bin has copies of libQVCrypt.so and of its stand-in (built paths in
// QV_QVCRYPT_MODULE and QV_QVCRYPT_DOUBLE), a registry of its own, and a store double, all
// installed in the process hooks. Made once per test process (SharedCryptEnvironment) and undone at
// exit, so the library is loaded once.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "framework/bindings/store_access.h"
#include "framework/fake_store_access.h"
#include "qvplatform/installation.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"

namespace qvtest {

class CryptTestEnvironment {
 public:
  CryptTestEnvironment() {
    namespace fs = std::filesystem;
    std::string pattern = "/tmp/qvcrypt-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(pattern).string() + "/";
    install_ = root_ + "inst/";
    fs::create_directories(install_ + "Bin");
    fs::create_directories(install_ + "SysData");
    fs::copy_file(QV_QVCRYPT_MODULE, install_ + "Bin/libQVCrypt.so");
    fs::copy_file(QV_QVCRYPT_DOUBLE, install_ + "Bin/libQvCryptDouble.so");
    platform::SetInstallPathForTesting(install_);
    registry_ = new platform::FileRegistry(root_ + "reg");
    previousRegistry_ = platform::SetProcessRegistry(registry_);
    previousStore_ = SetModuleStoreAccess(&store_);
    module_ = platform::LoadModule("QVCrypt.dll");
    if (module_ == nullptr) throw std::runtime_error(platform::LastModuleError().text);
  }

  // Runs at exit: the library stays loaded (the process ends anyway, and the loader's per-thread
  // state may already be gone).
  ~CryptTestEnvironment() {
    SetModuleStoreAccess(previousStore_);
    platform::SetProcessRegistry(previousRegistry_);
    delete registry_;
    platform::SetInstallPathForTesting(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  CryptTestEnvironment(const CryptTestEnvironment&) = delete;
  CryptTestEnvironment& operator=(const CryptTestEnvironment&) = delete;

  // The loaded libQVCrypt.so.
  void* module() const { return module_; }
  // The temporary folder and the installation folder, Linux form with a closing "/".
  const std::string& root() const { return root_; }
  const std::string& install() const { return install_; }
  FakeStoreAccess& store() { return store_; }
  platform::Registry& registry() { return *registry_; }

  // A fresh empty folder under the temporary folder, with a closing "/".
  std::string NewFolder(const std::string& name) {
    const std::string folder = root_ + name + "-" + std::to_string(++folders_) + "/";
    std::filesystem::create_directories(folder);
    return folder;
  }

 private:
  std::string root_;
  std::string install_;
  platform::FileRegistry* registry_ = nullptr;
  platform::Registry* previousRegistry_ = nullptr;
  StoreAccess* previousStore_ = nullptr;
  FakeStoreAccess store_;
  platform::ModuleHandle module_ = nullptr;
  int folders_ = 0;
};

inline CryptTestEnvironment& SharedCryptEnvironment() {
  static CryptTestEnvironment environment;
  return environment;
}

}  // namespace qvtest
