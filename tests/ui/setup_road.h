// What the installer's operator tests share: the copy of the built installer package that
// `setup`'s window road runs in (the machine's folders, desktop and menu all of the test's own),
// a launcher that records the finish page's targets instead of opening them, a hold that stops the
// copy worker at a file of the test's choice, and the look-up of the program's widgets by name.
#pragma once

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "installation/built_paths.h"
#include "installation/test_installation.h"
#include "platform/scoped_environment.h"
#include "qvplatform/child_process.h"
#include "qvplatform/installation.h"
#include "setup/shell_launcher.h"
#include "setup/system_folders.h"

namespace ui_test {

// The package as built, linked into the test installation's folder "installer" and made the
// current folder and the installation folder; the install goes to the folder "target". Made and
// undone on the test's main thread.
class InstallerPackageCopy {
 public:
  explicit InstallerPackageCopy(qvtest::TestInstallation& installation)
      : root(installation.root()), installer(root + "installer"), target(root + "target") {
    namespace fs = std::filesystem;
    // The install folder is not there yet: the operator types it into the folder dialog.
    for (const char* folder : {"run", "tmp", "desktop", "menu"}) {
      fs::create_directories(root + folder);
    }
    fs::permissions(root + "run", fs::perms::owner_all);
    environment_.Set("XDG_RUNTIME_DIR", root + "run");
    // The machine's folders of the test's own: nothing reaches the machine's own, even where the
    // test goes wrong.
    SetSetupFoldersForTesting(SetupFolders{root + "windows", root + "system",
                                           root + "programfiles", root + "desktop",
                                           root + "menu"});
    // The desktop and the menu of the test's own, for the road and for the program alike.
    installation.SetValue(platform::kHKeyLocalMachine, kShellFoldersKey, "Common Desktop",
                          root + "desktop");
    installation.SetValue(platform::kHKeyLocalMachine, kShellFoldersKey, "Common Programs",
                          root + "menu");
    // Linked rather than copied: the installer replaces the files it writes (Setup.xml) by new
    // ones, so the build's own stay as they are.
    std::error_code error;
    fs::copy(QV_SETUP_PACKAGE_DIR, installer,
             fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    if (error) fs::copy(QV_SETUP_PACKAGE_DIR, installer, fs::copy_options::recursive);
    previous_dir_ = fs::current_path();
    fs::current_path(installer);
    // The installer loads its crypto library from its own folder, which is the program's folder
    // of the real program and here stands for the installation.
    previous_install_ = platform::SetInstallPathForTesting(installer + "/");
  }
  ~InstallerPackageCopy() {
    SetSetupFoldersForTesting(std::nullopt);
    platform::SetInstallPathForTesting(previous_install_);
    std::filesystem::current_path(previous_dir_);
  }
  InstallerPackageCopy(const InstallerPackageCopy&) = delete;
  InstallerPackageCopy& operator=(const InstallerPackageCopy&) = delete;

  const std::string root, installer, target;

 private:
  ScopedEnvironment environment_;
  std::filesystem::path previous_dir_;
  std::optional<std::string> previous_install_;
};

// The finish page's targets, recorded instead of opened (any thread); with OpenWithTheDesktop
// the documents and links are also handed to the process's desktop opener, as setup's own
// launcher hands them.
class RecordingLauncher final : public ShellLauncher {
 public:
  bool Open(const std::string& target) override { return OpenWatching(target, {}); }
  bool OpenWatching(const std::string& target, std::function<void()> failed_later) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      opened_.push_back(target);
      if (!with_desktop_) return true;
    }
    return SystemShellLauncher().OpenWatching(target, std::move(failed_later));
  }
  void OpenWithTheDesktop() {
    std::lock_guard<std::mutex> lock(mutex_);
    with_desktop_ = true;
  }
  bool Run(const std::string& program) override {
    std::lock_guard<std::mutex> lock(mutex_);
    run_.push_back(program);
    return true;
  }
  std::vector<std::string> opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }
  std::vector<std::string> run() {
    std::lock_guard<std::mutex> lock(mutex_);
    return run_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> opened_, run_;
  bool with_desktop_ = false;
};

// The desktop's opener of a test: a script that fails `seconds` after it started, as xdg-open
// does when it finds no program for the target only after a while. Installed for its lifetime.
class LateFailingOpener final : public platform::DesktopOpener {
 public:
  LateFailingOpener(const std::string& folder, int seconds) : script_(folder + "late_opener") {
    std::ofstream(script_) << "#!/bin/sh\nsleep " << seconds
                           << "\necho \"no method available for $1\" >&2\nexit 4\n";
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    previous_ = platform::InstallDesktopOpener(this);
  }
  ~LateFailingOpener() override { platform::InstallDesktopOpener(previous_); }
  LateFailingOpener(const LateFailingOpener&) = delete;
  LateFailingOpener& operator=(const LateFailingOpener&) = delete;

  bool Open(const std::string& target) override {
    std::string said;
    return OpenWatching(target, said, {});
  }
  bool OpenWatching(const std::string& target, std::string& said,
                    platform::OpenerEnd ended) override {
    return platform::OpenWithProgram(script_, target, &said, std::move(ended));
  }

 private:
  const std::string script_;
  platform::DesktopOpener* previous_ = nullptr;
};

// Holds the thread that names a path ending in the suffix set, until released or for two
// minutes at most (any thread).
class PathHold {
 public:
  void HoldAt(const std::string& suffix) {
    std::lock_guard<std::mutex> lock(mutex_);
    suffix_ = suffix;
  }
  bool Holding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return holding_;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      suffix_.clear();
    }
    released_.notify_all();
  }
  // Called with each path the held thread names.
  void At(std::string_view path) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (suffix_.empty() || path.size() < suffix_.size() ||
        path.substr(path.size() - suffix_.size()) != suffix_) {
      return;
    }
    holding_ = true;
    released_.wait_for(lock, std::chrono::minutes(2), [this] { return suffix_.empty(); });
    holding_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::string suffix_;
  bool holding_ = false;
};

// A widget of the program's windows by its name; null when none shows it (GUI thread).
inline QWidget* Widget(const QString& name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == name) return window;
    if (auto* found = window->findChild<QWidget*>(name)) return found;
  }
  return nullptr;
}

inline bool Shown(const char* name) {
  QWidget* widget = Widget(name);
  return widget != nullptr && widget->isVisible();
}

}  // namespace ui_test
