// The system-information tests' installation: the resource tests' temporary installation (gdm
// loaded, a scratch registry, the root folder in the store) plus libQVCrypt.so in its Bin folder,
// bound once as g_QVCrypt for the whole test program.
//
// ResetRegistry() removes every key of the application "QvSdk" and the settings, then restores
// InstallPath and Language; SetValue writes one text value under a subkey of the application.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "framework/bindings/t_qv_crypt.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "support/resource_installation.h"

namespace system_test {

inline constexpr char kProductKey[] = "SOFTWARE\\ZRT\\QvSdk";

class SystemInstallation {
 public:
  static SystemInstallation& Get() {
    static SystemInstallation instance;
    return instance;
  }

  resource_test::Installation& install() { return install_; }
  const std::string& root() const { return install_.root(); }

  void ResetRegistry() {
    platform::ProcessRegistry().DeleteKey(platform::kHKeyLocalMachine, kProductKey);
    install_.Restore();
  }

  // A text value under kProductKey + "\" + subkey.
  void SetValue(const std::string& subkey, const std::string& name, const std::string& value) {
    platform::RegKey key;
    platform::RegKey::Create(platform::kHKeyLocalMachine, std::string(kProductKey) + "\\" + subkey,
                             &key);
    key.WriteString(name, value);
  }

  // Removes what SysInfo::Init and the tests create under the root folder.
  void RemoveDataFolders() {
    std::error_code ignored;
    for (const char* folder : {"Data", "Temp", "SysProp"}) {
      std::filesystem::remove_all(root() + folder, ignored);
    }
  }

 private:
  SystemInstallation() : install_(resource_test::Installation::Get()) {
    install_.Install(qvtest::modules::kQvCrypt);
    platform::ModuleHandle module = platform::LoadModule("QVCrypt.dll");
    if (module == nullptr) throw std::runtime_error(platform::LastModuleError().text);
    // Kept for the whole program, as a module keeps its binding until it is unloaded.
    // The other shared installation of the program may have bound it already, on this module.
    if (g_QVCrypt == nullptr) g_QVCrypt = new TQVCrypt(module, "QvSdk");
  }

  resource_test::Installation& install_;
};

}  // namespace system_test
