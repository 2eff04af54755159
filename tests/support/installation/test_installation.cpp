#include "installation/test_installation.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "qvplatform/installation.h"
#include "qvplatform/modules.h"

namespace qvtest {
namespace fs = std::filesystem;

InstallationPlan& InstallationPlan::With(const InstalledFile& file) {
  files_.push_back(file);
  return *this;
}

InstallationPlan& InstallationPlan::Folders(std::initializer_list<const char*> folders) {
  folders_.insert(folders_.end(), folders.begin(), folders.end());
  return *this;
}

InstallationPlan& InstallationPlan::SystemFolders() {
  folders_.insert(folders_.end(), std::begin(kSystemFolders), std::end(kSystemFolders));
  return *this;
}

InstallationPlan& InstallationPlan::FolderCopy(const std::string& builtFolder,
                                               const std::string& relative) {
  folderCopies_.emplace_back(builtFolder, relative);
  return *this;
}

InstallationPlan& InstallationPlan::TestPki() {
  return With(modules::kTestBankRoots)
      .FolderCopy(modules::kTestUserKeyStore, modules::kUserKeyFolder);
}

InstallationPlan& InstallationPlan::ServerListUrl(const std::string& url) {
  serverListUrl_ = url;
  return Folders({"SysProp/formats"});
}

InstallationPlan& InstallationPlan::Value(platform::RegRoot root, const std::string& key,
                                          const std::string& name, const std::string& text) {
  settings_.push_back({root, key, name, text});
  return *this;
}

InstallationPlan& InstallationPlan::ApplicationValue(const std::string& name,
                                                     const std::string& text) {
  return Value(platform::kHKeyLocalMachine, kApplicationKey, name, text);
}

InstallationPlan& InstallationPlan::InstallPathValue() {
  installPathValue_ = true;
  return *this;
}

InstallationPlan& InstallationPlan::RegistryThroughEnvironment() {
  throughEnvironment_ = true;
  installPathValue_ = true;
  return *this;
}

InstallationPlan& InstallationPlan::Named(const std::string& prefix) {
  prefix_ = prefix;
  return *this;
}

TestInstallation::TestInstallation(const InstallationPlan& plan) {
  std::string pattern = (fs::temp_directory_path() / (plan.prefix_ + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = fs::canonical(pattern).string() + "/";
  install_ = root_ + "inst/";
  fs::create_directories(install_ + "Bin");
  for (const std::string& folder : plan.folders_) fs::create_directories(install_ + folder);
  for (const InstalledFile& file : plan.files_) Install(file);
  for (const auto& [built, relative] : plan.folderCopies_) CopyFolder(built, relative);
  if (!plan.serverListUrl_.empty()) WriteServerListUrl(plan.serverListUrl_);
  registry_ = std::make_unique<platform::FileRegistry>(root_ + "reg");
  for (const InstallationPlan::Setting& setting : plan.settings_) {
    SetValue(setting.root, setting.key, setting.name, setting.text);
  }
  if (plan.installPathValue_) SetApplicationValue("InstallPath", install_);
  if (plan.throughEnvironment_) {
    ::setenv("QVSDK_REGISTRY_DIR", (root_ + "reg").c_str(), 1);
    return;
  }
  previousRegistry_ = platform::SetProcessRegistry(registry_.get());
  previousInstallPath_ = platform::SetInstallPathForTesting(install_);
  hooked_ = true;
  // An installation that outlives this one (a process-wide one made once per test program) keeps
  // its modules loaded: found by name, they would be refused here as lying outside this
  // installation, so while this one is the process's they are not found by name. Their handles
  // stay valid, and loading one by name again once its installation is back finds it again.
  if (previousInstallPath_ && !previousInstallPath_->empty())
    platform::RetireModulesInsideForTesting(*previousInstallPath_);
}

TestInstallation::~TestInstallation() {
  // Modules loaded from this installation would otherwise be found again, by name, by the next
  // installation of the same process, and refused there as lying outside it.
  platform::RetireModulesInsideForTesting(root_);
  if (hooked_) {
    platform::SetInstallPathForTesting(previousInstallPath_);
    platform::SetProcessRegistry(previousRegistry_);
  }
  registry_.reset();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void TestInstallation::Install(const InstalledFile& file) {
  const fs::path target = install_ + file.relative;
  fs::create_directories(target.parent_path());
  // A new file renamed over the old one: a module the process loaded from the old file keeps its
  // own, unchanged, where writing over it in place would change the code under its feet.
  const fs::path fresh = target.string() + ".new";
  fs::copy_file(file.built, fresh, fs::copy_options::overwrite_existing);
  fs::rename(fresh, target);
}

void TestInstallation::CopyFolder(const std::string& builtFolder, const std::string& relative) {
  const std::string target = install_ + relative + "/";
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(builtFolder)) {
    if (entry.path().extension() == ".tmp") continue;
    fs::copy_file(entry.path(), target + entry.path().filename().string(),
                  fs::copy_options::overwrite_existing);
  }
}

void TestInstallation::SetValue(platform::RegRoot root, const std::string& key,
                                const std::string& name, const std::string& text) {
  platform::Registry& target = registry();
  if (target.CreateKey(root, key) != platform::RegStatus::kOk ||
      target.SetValue(root, key, platform::RegValue::Sz(name, text)) != platform::RegStatus::kOk) {
    throw std::runtime_error("cannot write the registry value " + name);
  }
}

void TestInstallation::SetApplicationValue(const std::string& name, const std::string& text) {
  SetValue(platform::kHKeyLocalMachine, kApplicationKey, name, text);
}

void TestInstallation::WriteServerListUrl(const std::string& url) {
  // The settings file in the record text form; the crypto binding reads a plain one as well.
  const fs::path file = install_ + "SysProp/formats/settings.dat";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "[connect]\r\nurl=" << url << " ;\r\n";
}

std::string TestInstallation::NewFolder(const std::string& name) {
  const std::string folder = root_ + name + "-" + std::to_string(++folders_) + "/";
  fs::create_directories(folder);
  return folder;
}

}  // namespace qvtest
