// The installer's system-level routines: text splitting, the Windows version code and the
// install language, the date text, its own file name, file writing, folder removal and size, the
// same-build test, and taking back a pending delete-at-restart.
//
// Every file call goes through the given platform::FileSystem (the process's by default). No
// routine keeps state; the copy worker calls SplitString, WriteToFile, GetFolderSize and
// IsSameBinary, everything else runs on the window thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvplatform/file_system.h"

// Empties the list and splits the text at every occurrence of the separator (never empty); the
// rest after the last one is added too, also when empty: "a;b;" at ";" gives a, b and "".
void SplitString(const std::string& text, std::vector<std::string>& list,
                 const std::string& separator);

namespace setup {

// The installer's Windows version code for a platform id (1 the 9x family, 2 the NT family) and
// its version: 9x 4.0, 4.10, 4.90 -> 400, 410, 490; NT 4 or older -> 499; NT 5.0, 5.1, 5.2 ->
// 500, 510, 520; anything else -> -1.
int WinVersionCode(int platformId, int major, int minor);

// The code of this system: Linux runs the system as NT 6.2 (as the framework's GetWinVersion
// says), which the installer's table does not list: -1. (The installer's routine keeps its own
// table, so it lives in this namespace beside the framework's.)
int GetWinVersion();

}  // namespace setup

// "CHS" for the system language 2052, "CHSBIG5" for 1028, 3076 and 4100, "ENG" for any other.
std::string GetInstallLanguage(uint16_t languageId);
std::string GetInstallLanguage();

// Today's date (UTC) as decimal year, month and day without leading zeros: "2007-1-24".
std::string GetSysDateText();

// The file name of the running installer program ("setup").
std::string GetProgramFileName();

// The bytes a text-mode write puts in a file: every line-feed byte as carriage return and line
// feed.
std::string TextModeBytes(const std::string& text);

// Replaces the file with the bytes of the text. `mode` is a C file mode: with "t" every line-feed
// byte is written as carriage return and line feed, as a text-mode write does; otherwise the
// bytes are written unchanged. The file is replaced atomically. True when all was written.
bool WriteToFile(const std::string& path, const std::string& bytes, const std::string& mode,
                 platform::FileSystem& fs = platform::DefaultFileSystem());

// Deletes the folder with everything in it; what cannot be deleted stays, silently. A symbolic
// link inside is removed as a link, never followed.
void RemoveFolder(const std::string& path,
                  platform::FileSystem& fs = platform::DefaultFileSystem());

// The total bytes of all files in the folder and its sub-folders at any depth.
uint64_t GetFolderSize(const std::string& path,
                       platform::FileSystem& fs = platform::DefaultFileSystem());

// The same-build test: true only for a program or library (extension "dll", "exe" or "so",
// case-sensitive, or a Linux program, whose file name has no extension) whose destination exists
// with the same size, the same FileVersion text and the same last-write time to the minute.
bool IsSameBinary(const std::string& source, const std::string& destination,
                  platform::FileSystem& fs = platform::DefaultFileSystem());

// Takes back a deletion of the file pending for the next restart. Linux has no pending file
// operations at restart, so there is nothing to take back.
void CancelDeleteAtRestart(const std::string& path);

// The folder walk's bound: a tree deeper than this (a loop of symbolic links) is not entered
// further.
inline constexpr int kMaxFolderDepth = 64;
