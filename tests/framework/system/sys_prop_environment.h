// Test support of the system parameter tables: the shared temporary installation of the system
// tests (support/resource_installation.h, gdm loaded) with libQVCrypt.so in its Bin folder and
// the module's crypto binding g_QVCrypt. The bank's parameter files of tests/fixtures/sysprop/
// come encrypted from the build (cmake/encrypt_fixtures.cmake: GBK, qvcrypt_stream) together
// with their key file, which becomes the installation's stream key.
//
// Prepare() gives each test a fresh "SysProp" folder holding the encrypted set, the store
// strings the loader reads ("SYS:LOCALFILE:PROPDIR", "SYS:LOCALFILE:DOWNLOADEDFILE"), a local
// list of downloaded files, and a language (registry value Language, with the process's code
// page to match).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/language_layer.h"
#include "framework/resources/resource_databases.h"
#include "installation/built_paths.h"
#include "qvplatform/code_page.h"
#include "qvplatform/modules.h"
#include "support/resource_installation.h"

namespace sys_prop_test {

inline constexpr const char* kFixtureFiles[] = {
    "city.ini",       "newcity.ini",     "newhostparam.ini",  "sysparam.ini",    "financefmt.ini",
    "repcontent.ini", "repdescript.ini", "international.ini", "unisysparam.ini", "datadef.ini"};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class Environment {
 public:
  static Environment& Get() {
    static Environment environment;
    return environment;
  }

  resource_test::Installation& install() { return install_; }
  const std::string& root() const { return install_.root(); }
  // The property folder and the local list of downloaded files, as the store names them.
  std::string PropDir() const { return root() + "SysProp\\"; }
  std::string SysPropFile(const std::string& name) const { return root() + "SysProp/" + name; }
  std::string DownloadedList() const { return root() + "SysData/FilesToBeDownloaded.txt"; }

  // Language "Simplified Chinese" (936), "Traditional Chinese" (950) or "English" (437).
  void Prepare(const std::string& language = "Simplified Chinese") {
    namespace fs = std::filesystem;
    install_.Restore();
    InstallLanguageLayer(nullptr);
    install_.SetValue("Language", language);
    ResetResourceDatabases();
    textSettings_.reset();
    if (language == "Traditional Chinese") {
      textSettings_ = std::make_unique<platform::ScopedTextSettings>(
          platform::TextSettings{950, platform::kLangIdChineseTraditional});
    }
    fs::remove_all(root() + "SysProp");
    fs::create_directories(root() + "SysProp");
    for (const char* file : kFixtureFiles) {
      fs::copy_file(std::string(QV_SYSPROP_FIXTURES) + "/" + file, root() + "SysProp/" + file);
    }
    GDM::SetString("SYS:LOCALFILE:PROPDIR", PropDir());
    GDM::SetString("SYS:LOCALFILE:DOWNLOADEDFILE", root() + "SysData\\FilesToBeDownloaded.txt");
    WriteBytes(DownloadedList(), "city.ini=1\r\n");
  }

  void Finish() {
    textSettings_.reset();
    install_.Restore();
  }

 private:
  Environment() : install_(resource_test::Installation::Get()) {
    namespace fs = std::filesystem;
    install_.Install(qvtest::modules::kQvCrypt);
    install_.Install({QV_SYSPROP_CRYPT_KEY, "Bin/QVCrypt.key"});
    const std::string keyFile = root() + "Bin/QVCrypt.key";
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
    platform::ModuleHandle module = platform::LoadModule("QVCrypt.dll");
    if (module == nullptr) throw std::runtime_error(platform::LastModuleError().text);
    // The other shared installation of the program may have bound it already, on this module.
    if (g_QVCrypt == nullptr) g_QVCrypt = new TQVCrypt(module, "QvSdk");
  }

  resource_test::Installation& install_;
  std::unique_ptr<platform::ScopedTextSettings> textSettings_;
};

// Each test starts with a fresh installation in the simplified-Chinese language.
class SysPropTest : public ::testing::Test {
 protected:
  void SetUp() override { env.Prepare(); }
  void TearDown() override { env.Finish(); }

  Environment& env = Environment::Get();
};

}  // namespace sys_prop_test
