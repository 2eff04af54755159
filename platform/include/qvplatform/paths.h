// Path texts of the system and their resolution on Linux.
//
// Texts keep their Windows form ("Bin\gdm.dll", "SysData\") wherever they are stored or compared;
// folders that come from Linux (the program's folder, the temporary folder) are in Linux form with
// a closing "/". Every helper here treats "\" and "/" alike. Only ResolvePath touches the file
// system; the FileSystem of qvplatform/file_system.h sends every path argument through it.
//
// All functions are thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "qvplatform/api.h"
#include "qvplatform/fs_status.h"

namespace platform {

constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The text with every "\" turned into "/"; nothing else changes.
QVP_API std::string ToLinuxPath(std::string_view text);

// The Linux path a file-system call uses for `text`. When the converted path exists as written it
// is returned unchanged. Otherwise each component that does not exist as written is replaced by the
// first entry of its folder (in byte order) that equals it with ASCII letters folded, and a warning
// is logged; from the first component that matches nothing on, the text's own case is kept, so a
// new file (or folder) takes the case of the text while its existing parents still resolve.
// Relative paths resolve against the current folder and stay relative; a closing separator stays.
QVP_API std::string ResolvePath(std::string_view text);

// The part after the last separator: "a\b.txt" -> "b.txt", "a\" -> "".
QVP_API std::string_view PathFileName(std::string_view path);

// The part up to and including the last separator: "a\b.txt" -> "a\", "b.txt" -> "".
QVP_API std::string_view PathFolder(std::string_view path);

// The extension of the file name with its dot: "a.b\c.DLL" -> ".DLL", "a.b\c" -> "", ".x" -> "".
QVP_API std::string_view PathExtension(std::string_view path);

// The path with a closing separator: unchanged when it has one (or is empty), else with the kind
// of separator the path already uses ("/" when it has none).
QVP_API std::string WithClosingSeparator(std::string_view path);

// `folder` and `name` with exactly one separator between them (the folder's kind, "/" when it has
// none); an empty folder gives `name` unchanged.
QVP_API std::string JoinPath(std::string_view folder, std::string_view name);

// Equality as Windows sees it: "\" and "/" alike, ASCII letters folded ("Bin\GDM.dll" equals
// "bin/gdm.DLL"). No resolution of "." or "..".
QVP_API bool PathsEqual(std::string_view a, std::string_view b);

// The folder of the running program (from /proc/self/exe) with a closing "/"; empty, with an error
// logged, when it cannot be read.
QVP_API std::string ProgramFolder();
// The running program's full path (from /proc/self/exe); empty, with an error logged, when it
// cannot be read.
QVP_API std::string ProgramPath();

// The user's private temporary folder, created 0700 when missing: "$XDG_RUNTIME_DIR/qvsdk/" when
// that variable holds an absolute path, else "/tmp/qvsdk-<uid>/". Refused (with the reason) when it
// is a symbolic link or not a folder, when another user owns it, or when others can write it.
// Read and exec bits of others on a folder the user owns are removed. This is not the
// installation's Temp folder.
QVP_API FsStatus UserTempFolder(std::string* folder);

// The user's private data folder, which outlives a logout (the temporary folder above is cleared
// then): "$XDG_DATA_HOME/qvsdk/" when that variable holds an absolute path, else
// "$HOME/.local/share/qvsdk/"; the missing folders on the way are created 0700, and the folder
// is refused or made private as the temporary folder is. Refused without either variable.
QVP_API FsStatus UserDataFolder(std::string* folder);

}  // namespace platform
