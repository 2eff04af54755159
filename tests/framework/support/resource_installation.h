// The installation of the tests of the resource databases and the system information: the one
// test installation (installation/test_installation.h) with Bin/libgdm.so, and SysData/ holding
// copies of the databases and tables the build made; its registry with InstallPath and Language
// under the application key; gdm loaded from it, with "SYS:BASE:APPNAM" "QvSdk" and the root
// folder in the store, and the framework's seams installed as the
// module's start installs them.
//
// One installation serves the whole test program (gdm stays loaded); Restore() gives each test
// fresh copies, the default registry values and a reset resource layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/sqlite_binding.h"
#include "framework/resources/code_tables.h"
#include "framework/resources/resource_databases.h"
#include "framework/scoped_framework_seams.h"
#include "framework/types/t_exception.h"
#include "qvplatform/installation.h"
#include "qvplatform/registry.h"
#include "installation/test_installation.h"

namespace resource_test {

using qvtest::kApplicationKey;

class Installation {
 public:
  static Installation& Get() {
    if (!instance_) instance_.reset(new Installation());
    return *instance_;
  }
  // Unloads gdm and removes the folders; run before the program's exit handlers, while the
  // platform's per-thread state still lives.
  static void Destroy() { instance_.reset(); }

  // The installation folder with a closing "/".
  const std::string& root() const { return installation_.install(); }
  std::string SysData(const std::string& file) const { return root() + "SysData/" + file; }
  // Copies one more built file into the installation.
  void Install(const qvtest::InstalledFile& file) { installation_.Install(file); }

  // Fresh copies of the built files, InstallPath and Language "Simplified Chinese", the store's
  // application name and root folder, a reset resource layer and no loaded code tables.
  void Restore() {
    std::filesystem::remove_all(SysData(""));
    installation_.CopyFolder(QV_SYSDATA_DIR, "SysData");
    SetValue("InstallPath", root());
    SetValue("Language", "Simplified Chinese");
    GDM::SetString("SYS:BASE:APPNAM", "QvSdk");
    GDM::SetString("SYS:LOCALFILE:ROOTDIR", root());
    ResetResourceDatabases();
    UnloadCodeConversionTablesForTesting();
  }

  void SetValue(const std::string& name, const std::string& value) {
    installation_.SetApplicationValue(name, value);
  }

  // Runs one statement on a database file of SysData; every parameter is bound as text from code
  // page 936 (Chinese fixtures are written with platform::Cp936).
  void Execute(const std::string& file, const std::string& sql,
               std::initializer_list<std::string> parameters = {}) {
    LoadSqliteLibrary("sqlite3.dll");
    sqlite3* db = SqliteOpen(SysData(file));
    if (db == nullptr) throw TException("cannot open " + file);
    sqlite3_stmt* stmt = nullptr;
    if (SqlitePrepare(db, sql, &stmt) != kSqliteOk) {
      const std::string error = SqliteErrorMessage(db);
      SqliteClose(db);
      throw TException(error);
    }
    int index = 1;
    for (const std::string& parameter : parameters) {
      SqliteBindText(stmt, index++, parameter, true, true);
    }
    const int result = SqliteStep(stmt);
    SqliteFinalize(stmt);
    SqliteClose(db);
    if (result != kSqliteDone) throw TException("statement failed: " + sql);
  }

 private:
  Installation()
      : installation_(
            qvtest::InstallationPlan().Named("qvresource-test").With(qvtest::modules::kGdm)) {
    GDM::GetInstance();
    Restore();
  }
  friend struct std::default_delete<Installation>;
  ~Installation() {
    ResetResourceDatabases();
    GDM::ReleaseInstanceForTesting();
  }

  qvtest::TestInstallation installation_;
  qvtest::ScopedFrameworkSeams seams_;
  static inline std::unique_ptr<Installation> instance_;
};

class InstallationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { Installation::Destroy(); }
};

inline ::testing::Environment* const g_installationEnvironment =
    ::testing::AddGlobalTestEnvironment(new InstallationEnvironment);

}  // namespace resource_test
