// The one temporary installation of the tests: a fresh scratch folder holding the installation
// folder "inst/" (its Bin folder, the system folders asked for and copies of the chosen built
// modules), a registry of its own in "reg/" holding the values asked for, both installed as the
// process's (the installation folder through platform::SetInstallPathForTesting, the registry
// through platform::SetProcessRegistry) while the object lives, and removed with it. The modules
// still loaded from it are then no longer found by name (platform::RetireModulesInsideForTesting),
// so that the tests of one process can each have an installation of their own; likewise the
// modules of an installation that this one replaces while it lives (a process-wide one).
//
// A test names what it needs in an InstallationPlan, e.g.
//   TestInstallation installation(InstallationPlan()
//                                     .With(modules::kGdm)
//                                     .With(modules::kQvCrypt)
//                                     .Folders({"SysData"})
//                                     .ApplicationValue("Language", "Simplified Chinese"));
// The built modules are listed in installed_modules.h; a new module or setting is one more line
// there or one more call here.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installation/installed_modules.h"
#include "qvplatform/registry.h"

namespace qvtest {

// The system's folders under the installation folder, besides Bin.
inline constexpr const char* kSystemFolders[] = {
    "SysProp", "SysData", "Temp", "Images", "Receipt", "Data", "Log", "Plugin", "Help"};

// The application key of the installation's values under HKEY_LOCAL_MACHINE.
inline constexpr char kApplicationKey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";

class InstallationPlan {
 public:
  // A built file copied to its place under the installation folder (its folder is made).
  InstallationPlan& With(const InstalledFile& file);
  // Folders under the installation folder (Bin is always made).
  InstallationPlan& Folders(std::initializer_list<const char*> folders);
  // Every folder of kSystemFolders.
  InstallationPlan& SystemFolders();
  // Every file of a built folder copied into a folder of the installation (files ending in
  // ".tmp" are left out).
  InstallationPlan& FolderCopy(const std::string& builtFolder, const std::string& relative);
  // The client's halves of the test PKI: the bank's root and the user's certificate key.
  InstallationPlan& TestPki();
  // The address of the bank's server list (settings.dat, setting "connect", field "url"), e.g.
  // the simulated host's "http://127.0.0.1:<port>/QuayView/QVHOSTS2.TXT".
  InstallationPlan& ServerListUrl(const std::string& url);
  // A text value written into the installation's registry.
  InstallationPlan& Value(platform::RegRoot root, const std::string& key, const std::string& name,
                          const std::string& text);
  // A text value under HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Application.
  InstallationPlan& ApplicationValue(const std::string& name, const std::string& text);
  // The value InstallPath under the application key naming the installation folder.
  InstallationPlan& InstallPathValue();
  // The registry and the installation as a program finds them outside the tests: the registry is
  // not installed in the process, QVSDK_REGISTRY_DIR names its folder instead, and the
  // installation folder is not hooked but read from the value InstallPath, which is written.
  InstallationPlan& RegistryThroughEnvironment();
  // The scratch folder's name starts with this (default "qv-test").
  InstallationPlan& Named(const std::string& prefix);

 private:
  friend class TestInstallation;
  struct Setting {
    platform::RegRoot root;
    std::string key;
    std::string name;
    std::string text;
  };
  std::vector<InstalledFile> files_;
  std::vector<std::string> folders_;
  std::vector<std::pair<std::string, std::string>> folderCopies_;
  std::string serverListUrl_;
  std::vector<Setting> settings_;
  bool installPathValue_ = false;
  bool throughEnvironment_ = false;
  std::string prefix_ = "qv-test";
};

class TestInstallation {
 public:
  explicit TestInstallation(const InstallationPlan& plan = InstallationPlan());
  ~TestInstallation();
  TestInstallation(const TestInstallation&) = delete;
  TestInstallation& operator=(const TestInstallation&) = delete;

  // The scratch folder and the installation folder, canonical, with a closing "/".
  const std::string& root() const { return root_; }
  const std::string& install() const { return install_; }
  // A path under the installation folder.
  std::string File(const std::string& relative) const { return install_ + relative; }
  // The installation's registry.
  platform::Registry& registry() { return *registry_; }

  // Copies one more built file into the installation, replacing a file of that name.
  void Install(const InstalledFile& file);
  // Copies every file of a built folder (but those ending in ".tmp") into a folder of the
  // installation, replacing files of the same names.
  void CopyFolder(const std::string& builtFolder, const std::string& relative);
  // Writes a text value into the registry (the key is made).
  void SetValue(platform::RegRoot root, const std::string& key, const std::string& name,
                const std::string& text);
  void SetApplicationValue(const std::string& name, const std::string& text);
  // Writes the installation's settings file with the server list's address (see ServerListUrl).
  void WriteServerListUrl(const std::string& url);
  // A fresh empty folder under the scratch folder, with a closing "/".
  std::string NewFolder(const std::string& name);

 private:
  std::string root_;
  std::string install_;
  std::unique_ptr<platform::FileRegistry> registry_;
  platform::Registry* previousRegistry_ = nullptr;
  std::optional<std::string> previousInstallPath_;
  bool hooked_ = false;
  int folders_ = 0;
};

}  // namespace qvtest
