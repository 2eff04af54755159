// The installer's shortcuts. A Windows shortcut (".lnk") becomes a desktop entry file
// (".desktop", freedesktop.org's launcher format) in the same folder: the desktop folder puts it
// on the desktop, the programs folder into the applications menu (system_folders.h).
//
// The entry runs the target directly (Exec with every argument quoted, so no text of the entry
// is read by a shell); a target in Windows form is mapped as every program name of the system is
// ("Bin\QVSdkManager.exe" -> "Bin/QVSdkManager", letter case matched). Texts are converted from
// the active ANSI code page to UTF-8, which the format requires. Window thread only.
#pragma once

#include <string>

#include "qvplatform/file_system.h"

namespace XML {
class Node;
}

// What a shortcut's file name ends with in place of ".lnk".
inline constexpr char kShortcutExtension[] = ".desktop";

// The desktop entry of one shortcut (the file's whole content).
std::string DesktopEntryText(const std::string& name, const std::string& target,
                             const std::string& description, const std::string& arguments);

// Writes one shortcut file (named by its path, which ends in kShortcutExtension) for the target
// with a description and a command-line text of arguments; 0 on success, -1 when the file cannot
// be written (an OK box "Save failed!" says so).
int CreateShortcut(const std::string& target, const std::string& shortcutFile,
                   const std::string& description, const std::string& arguments,
                   platform::FileSystem& fs = platform::DefaultFileSystem());

// One shortcut per child element of the link list (attributes Path, SubDir, Name, Desc, Argu;
// the element's text is the target); missing folders are created.
void CreateLinks(const XML::Node* linkList,
                 platform::FileSystem& fs = platform::DefaultFileSystem());
