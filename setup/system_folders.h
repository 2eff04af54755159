// The system folders the installer fills into Setup.xml and copies or links into, in their Linux
// form:
//
// | Windows folder          | Linux folder                                                    |
// |-------------------------|-----------------------------------------------------------------|
// | Windows directory       | /etc                                                            |
// | system directory        | /usr/local/lib (the libraries every program of the machine finds) |
// | Program Files           | /opt                                                            |
// | desktop                 | $XDG_DESKTOP_DIR, else $HOME/Desktop                            |
// | programs menu           | for root /usr/local/share/applications, else                    |
// |                         | ${XDG_DATA_HOME:-$HOME/.local/share}/applications               |
//
// The desktop and programs folders are first read as Windows does, from the values
// "Common Desktop" and "Common Programs" of HKEY_LOCAL_MACHINE
// "SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"; the folders above stand in
// when those values are absent. Tests replace the whole set with SetSetupFoldersForTesting.
// Folders are returned without a closing separator. Thread-safe.
#pragma once

#include <optional>
#include <string>

#include "qvplatform/registry.h"

struct SetupFolders {
  std::string windows;
  std::string system;
  std::string programFiles;
  std::string desktop;
  std::string programs;
};

// The Linux folders of the table, read from the environment at each call.
SetupFolders LinuxSetupFolders();
// Installs folders that win over LinuxSetupFolders (nullopt removes them); returns the previous.
std::optional<SetupFolders> SetSetupFoldersForTesting(std::optional<SetupFolders> folders);

std::string GetWindowsDir();
std::string GetSystemDir();
std::string GetProgramFilesFolder();
std::string GetDesktopFolder(platform::Registry& registry = platform::ProcessRegistry());
std::string GetProgramsFolder(platform::Registry& registry = platform::ProcessRegistry());

// The key of the shell's folder values.
inline constexpr char kShellFoldersKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
