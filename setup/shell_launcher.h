// Opening a document or starting a program for the user, the installer's form of the shell's
// "open" (page five's ReadMe and program, the card-driver link). The real launcher starts the
// program directly with an argument vector, never through a shell, so a file name cannot change
// what runs; a document or link is handed to the desktop's opener (xdg-open). Both go through the
// platform's process seam (qvplatform/child_process.h). Nothing waits for the started program;
// the desktop's opener is watched to its end from a thread of its own.
// Tests pass a recording double.
#pragma once

#include <functional>
#include <string>

class ShellLauncher {
 public:
  virtual ~ShellLauncher() = default;
  // Opens a document or a link with the desktop's opener; false when it cannot be started.
  virtual bool Open(const std::string& target) = 0;
  // Open; when the desktop's opener is still at work as it returns true and fails later,
  // `failed_later` is called then, on a thread of its own. The launcher holds `failed_later` only
  // while the outcome is to come (and while it runs), so the caller learns from its lifetime that
  // the opening is decided. By default Open, whose answer is final.
  virtual bool OpenWatching(const std::string& target, std::function<void()> failed_later) {
    static_cast<void>(failed_later);
    return Open(target);
  }
  // Starts a program (a Windows name such as "Bin\QVSdkManager.exe" is mapped to the program of
  // its stem); false when it cannot be started.
  virtual bool Run(const std::string& program) = 0;
};

// The process's real launcher.
ShellLauncher& SystemShellLauncher();
