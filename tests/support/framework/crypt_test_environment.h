// The test process's installation for the crypto binding and the log: the one test installation
// (installation/test_installation.h) with copies of libQVCrypt.so and of its stand-in in Bin and
// a registry of its own, and a store double installed in the process hook. Made once per test
// process (SharedCryptEnvironment) and undone at exit, so the library is loaded once.
#pragma once

#include <stdexcept>
#include <string>

#include "framework/config/store_access.h"
#include "framework/fake_store_access.h"
#include "installation/test_installation.h"
#include "qvplatform/modules.h"

namespace qvtest {

class CryptTestEnvironment {
 public:
  CryptTestEnvironment()
      : installation_(InstallationPlan()
                          .Named("qvcrypt-test")
                          .With(modules::kQvCrypt)
                          .With(modules::kQvCryptDouble)
                          .Folders({"SysData"})) {
    previousStore_ = SetModuleStoreAccess(&store_);
    module_ = platform::LoadModule("QVCrypt.dll");
    if (module_ == nullptr) throw std::runtime_error(platform::LastModuleError().text);
  }

  // Runs at exit: the library stays loaded (the process ends anyway, and the loader's per-thread
  // state may already be gone).
  ~CryptTestEnvironment() { SetModuleStoreAccess(previousStore_); }

  CryptTestEnvironment(const CryptTestEnvironment&) = delete;
  CryptTestEnvironment& operator=(const CryptTestEnvironment&) = delete;

  // The loaded libQVCrypt.so.
  void* module() const { return module_; }
  // The temporary folder and the installation folder, Linux form with a closing "/".
  const std::string& root() const { return installation_.root(); }
  const std::string& install() const { return installation_.install(); }
  FakeStoreAccess& store() { return store_; }
  platform::Registry& registry() { return installation_.registry(); }

  // A fresh empty folder under the temporary folder, with a closing "/".
  std::string NewFolder(const std::string& name) { return installation_.NewFolder(name); }

 private:
  TestInstallation installation_;
  StoreAccess* previousStore_ = nullptr;
  FakeStoreAccess store_;
  platform::ModuleHandle module_ = nullptr;
};

inline CryptTestEnvironment& SharedCryptEnvironment() {
  static CryptTestEnvironment environment;
  return environment;
}

}  // namespace qvtest
