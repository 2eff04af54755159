// The QVCom binding's tests: the one test installation (installation/test_installation.h) whose
// Bin holds libgdm.so, libQVCrypt.so and, as libQVCom.so, either the QVCom double or the built
// library (QvComModule), with a registry of its own; gdm is loaded through GDM (the test's thread
// registered), the crypto binding g_QVCrypt is built on the real library (it reads the
// enciphered field-definition files) and the property folder is stored under
// "SYS:LOCALFILE:PROPDIR". The double is loaded as "QVCom.dll" and reset; the built library is
// loaded by its path in this installation (a double loaded earlier in the process keeps the name)
// and freed with the environment. The framework's seams are installed as the module's start
// installs them.
//
// The module's field-definition table (g_mapFlddef) is process-wide: the environment empties it
// when it starts and when it ends, so each test starts without tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "comm/qvcom_double_client.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/field_definition_table.h"
#include "framework/scoped_framework_seams.h"
#include "framework/system/t_local_file.h"
#include "installation/test_installation.h"
#include "qvplatform/installation.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"

namespace qvtest {

enum class QvComModule { kDouble, kBuilt };

class QvComTestEnvironment {
 public:
  explicit QvComTestEnvironment(QvComModule module = QvComModule::kDouble)
      : installation_(Plan(module)), propDir_(installation_.File("SysProp/")) {
    GDM::GetInstance();
    crypt_ = platform::LoadModule("QVCrypt.dll");
    if (crypt_ == nullptr) throw std::runtime_error(platform::LastModuleError().text);
    g_QVCrypt = new TQVCrypt(crypt_, "QvSdk");
    TLocalFile().SetPropDir(propDir_);
    if (module == QvComModule::kDouble) {
      com_ = std::make_unique<QvComDouble>(QvComDouble::Loaded());
      com_->Reset();
    } else {
      built_ = platform::LoadModule(installation_.File("Bin/libQVCom.so"));
      if (built_ == nullptr) throw std::runtime_error(platform::LastModuleError().text);
    }
    g_mapFlddef.Clear();
  }

  // The double stays loaded (it keeps its state for the process; Reset clears it). The crypto
  // library is freed, so that the next installation loads its own copy.
  ~QvComTestEnvironment() {
    if (built_ != nullptr) platform::FreeModule(built_);
    g_mapFlddef.Clear();
    delete g_QVCrypt;
    g_QVCrypt = nullptr;
    platform::FreeModule(crypt_);
    GDM::ReleaseInstanceForTesting();
  }

  QvComTestEnvironment(const QvComTestEnvironment&) = delete;
  QvComTestEnvironment& operator=(const QvComTestEnvironment&) = delete;

  // The double; only with QvComModule::kDouble.
  QvComDouble& com() { return *com_; }
  void* module() const { return com_ ? com_->module() : built_; }
  platform::ModuleHandle crypt() const { return crypt_; }
  const std::string& propDir() const { return propDir_; }
  platform::Registry& registry() { return installation_.registry(); }
  TestInstallation& installation() { return installation_; }

  // The option DispAllField under HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Options.
  void SetDispAllField(const std::string& value) {
    const char* key = "SOFTWARE\\ZRT\\QvSdk\\Options";
    installation_.SetValue(platform::kHKeyLocalMachine, key, "DispAllField", value);
  }

  // A field-definition file of the property folder, enciphered as the system stores it.
  void WriteDefinitions(const std::string& file, const std::string& iniText) {
    if (!g_QVCrypt->SaveEncryptStream(propDir_ + file, iniText)) {
      throw std::runtime_error("cannot write " + file);
    }
  }

 private:
  static InstallationPlan Plan(QvComModule module) {
    InstallationPlan plan;
    plan.Named("qv_qvcom")
        .Folders({"SysProp", "SysData"})
        .With(modules::kGdm)
        .With(modules::kQvCrypt);
    if (module == QvComModule::kDouble) return plan.With(modules::kQvComDouble);
    return plan.With(modules::kQvCom).With(modules::kBig5ToGbTable).With(modules::kGbToBig5Table);
  }

  TestInstallation installation_;
  std::string propDir_;
  platform::ModuleHandle crypt_ = nullptr;
  std::unique_ptr<QvComDouble> com_;
  platform::ModuleHandle built_ = nullptr;
  ScopedFrameworkSeams seams_;
};

// A fixture with the environment and a binding on the double.
class QvComFixture : public ::testing::Test {
 protected:
  QvComTestEnvironment env_;
  QvComDouble& com_ = env_.com();
};

}  // namespace qvtest
