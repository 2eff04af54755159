// The shell's "open" of a document or a web address: the desktop's opener (xdg-open) started
// with the address as its one argument, never through a shell, so no text of an address can
// change what runs (platform::OpenWithDesktop). The process has one opener; tests install their
// own to record the addresses.
//
// Threads: any thread; the installed opener must be safe to call from several threads.
#pragma once

#include <string>

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Starts opening the address and returns without waiting; false when nothing could be started.
  virtual bool Open(const std::string& address) = 0;
};

// Installs opener (not owned; null restores the built-in one) and returns the one it replaces.
ShellOpener* InstallShellOpener(ShellOpener* opener);

// Opens the address through the installed opener. An empty address, or one beginning with "-"
// (which the opener would read as an option), is refused with false and nothing runs.
bool ShellOpenAddress(const std::string& address);
