// The manager that the run script installs into a test's installation folder, seen from outside:
// the run's scratch folder, the manager's process and its system logs.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace ui_test {

// A scratch folder for one run of the run script, "<temporary folder>/<prefix>.XXXXXX/", with its
// private "tmp" and "run" folders (the run's TMPDIR and XDG_RUNTIME_DIR); empty when it cannot
// be made.
inline std::string NewRunRoot(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / (prefix + ".XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::string root = pattern + "/";
  std::error_code error;
  for (const char* folder : {"tmp", "run"}) {
    fs::create_directories(root + folder, error);
    if (!error) fs::permissions(root + folder, fs::perms::owner_all, error);
    if (error) return {};
  }
  return root;
}

// The process of the installation's Bin/QVSdkManager; 0 while none runs.
inline int InstalledManagerPid(const std::string& install) {
  namespace fs = std::filesystem;
  const fs::path program = fs::path(install) / "Bin" / "QVSdkManager";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    if (fs::read_symlink(entry.path() / "exe", unreadable) == program) return std::stoi(name);
  }
  return 0;
}

// Every SysLog.txt of the installation's Log folder, one after another (code page 936).
inline std::string InstalledSysLog(const std::string& install) {
  namespace fs = std::filesystem;
  std::string text;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(install + "/Log", error)) {
    if (entry.path().filename() != "SysLog.txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    text += content.str();
  }
  return text;
}

}  // namespace ui_test
