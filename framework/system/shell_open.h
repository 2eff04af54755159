// The shell's "open" of a document or a web address: the platform's desktop opener
// (platform::OpenWithDesktop, xdg-open), started with the address as its one argument, never
// through a shell, so no text of an address can change what runs; a file only with a graphical
// program. What the opener writes, or why it started nothing, goes into the framework log
// ("[ShellOpen]" and the address), never into the terminal the program was started from. The
// process has one opener, in the platform library, so that every module opens through it; tests
// install their own to record the addresses.
//
// Threads: any thread; the installed opener must be safe to call from several threads.
#pragma once

#include <cstdint>
#include <string>

#include "qvplatform/child_process.h"

using ShellOpener = platform::DesktopOpener;

// Installs opener (not owned; null restores the built-in one) and returns the one it replaces.
ShellOpener* InstallShellOpener(ShellOpener* opener);

// Opens the address through the installed opener. An empty address, or one beginning with "-"
// (which the opener would read as an option), is refused with false and nothing runs.
bool ShellOpenAddress(const std::string& address);

// Opens the address; when it cannot be opened, says so in an error box naming it (message
// SDKM282, owner: a window handle or 0) and gives false. A desktop opener that is still at work
// when this returns (true) is watched to its end: should it fail then, the same box comes from
// the watching thread, through the user-interface seam, while the caller's window goes on.
bool OpenOrSayWhy(const std::string& address, uint64_t owner = 0);
