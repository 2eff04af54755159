// File and folder routines of the framework: whole-file reads and writes, existence tests,
// folder creation and removal, the parts of a path, and the open, save and folder dialogs with
// the framework's filter conventions.
//
// Every file access goes through a platform::FileSystem (qvplatform/file_system.h), the process's
// real one unless the caller passes another (tests pass a forwarding wrapper to inject faults);
// paths may be in Windows or Linux form. The dialogs go through the platform's user-interface
// seam (qvplatform/user_interface.h). Failures are reported by false or the empty text; nothing
// raises. Thread-safe as the file system and the seam are.
//
// A filter text lists a dialog's file types as display text and pattern, alternately, separated
// by "|": "Text (*.txt)|*.txt|All (*.*)|*.*". Its entries are counted from 1.
#pragma once

#include <cstdint>
#include <string>

#include "qvplatform/file_system.h"

// The process's current folder, empty when it cannot be read.
std::string GetCurrentDir();
// The text after the path's last ".", upper-cased (a-z only); empty when there is no "." or it
// is the last character. The last "." anywhere counts: "C:\a.b\file" -> "B\FILE".
std::string GetSuffix(const std::string& path);
// The text after the last "\" or "/" (the whole path when there is none); unless flag is 1,
// without the part from its last ".".
std::string GetFileName(const std::string& path, int flag);

bool IsFileExist(const std::string& path, platform::FileSystem& fs = platform::DefaultFileSystem());
// Creates one folder whose parent exists; false when it exists already or cannot be made.
bool CreateDir(const std::string& path, platform::FileSystem& fs = platform::DefaultFileSystem());
// CreateDir for a folder of logs or settings: a folder it makes is the user's alone (0700). An
// existing folder keeps its permissions.
bool CreatePrivateDir(const std::string& path,
                      platform::FileSystem& fs = platform::DefaultFileSystem());
bool RemoveFile(const std::string& path, platform::FileSystem& fs = platform::DefaultFileSystem());
// Deletes everything in the folder (a path ending in a separator) and, with removeFolder, the
// folder itself. A symbolic link is removed as a link: the folder it points to is never entered.
// True only when the folder could be listed and every entry (and the folder, when asked) was
// removed.
bool DeleteDir(const std::string& folder, bool removeFolder,
               platform::FileSystem& fs = platform::DefaultFileSystem());

// Reads the whole file into content (left unchanged on failure). openMode is a C mode beginning
// with "r" ("rb" for the bytes as stored); a text mode ("r", "rt") reads as the Windows run time
// does, and so reports false for a file whose CR LF pairs or Ctrl-Z would shorten the read. Any
// other mode is refused.
bool ReadFromFile(const std::string& path, std::string& content, const std::string& openMode,
                  platform::FileSystem& fs = platform::DefaultFileSystem());
// Replaces the file with the bytes of content; true when all were written.
bool WriteBinaryFile(const std::string& path, const std::string& content,
                     platform::FileSystem& fs = platform::DefaultFileSystem());
// Replaces the file with content written with CR LF line ends: every CR LF pair and every lone
// LF is written as CR LF; true when all was written.
bool WriteTextFile(const std::string& path, const std::string& content,
                   platform::FileSystem& fs = platform::DefaultFileSystem());

// The extension of the index-th entry's pattern: the text after its first "." up to the next
// ";" or "|" ("*.txt" -> "txt", "*.*" -> "*"); empty for an empty filter, index 0 or an index
// past the last entry.
std::string GetFilterExtension(const std::string& filter, int index);
// The number of the entry that names the path's extension ("*." + extension in its display text
// or pattern, letter case ignored); 1 when none does or the path has no extension.
int DefaultFilterIndex(const std::string& filter, const std::string& path);
// The filter with the entry that names the path's extension moved to the front; unchanged when
// no entry names it or it is first already.
std::string DefaultFilter(const std::string& filter, const std::string& path);

// Shows an open or save dialog (owner: the owner window's handle, 0 for none) starting at the
// default path and returns the chosen path, or "" when cancelled. A multi-selection gives the
// folder and the names joined by "|". A save appends the selected entry's extension to a name
// that lacks it, and asks before replacing an existing file (which it then deletes).
std::string OpenFileDlg(uint64_t owner, bool save, const std::string& filter,
                        const std::string& defaultPath, bool multiSelect,
                        platform::FileSystem& fs = platform::DefaultFileSystem());
// Shows a folder browser starting at folder; on a choice, folder becomes the chosen folder with a
// closing separator and the result is true.
bool GetDirectory(uint64_t owner, std::string& folder, const std::string& title);
// The folder browser's callback of the Windows design; the seam selects the start folder itself,
// so it has nothing to do. Always 0.
int SetSelProc(uint64_t window, uint32_t message, int64_t parameter, int64_t data);

namespace gdm_build {

// The store library's build: one routine for both, writing content unchanged (no line-end
// change); true when all was written.
bool WriteBinaryFile(const std::string& path, const std::string& content,
                     platform::FileSystem& fs = platform::DefaultFileSystem());
bool WriteTextFile(const std::string& path, const std::string& content,
                   platform::FileSystem& fs = platform::DefaultFileSystem());

}  // namespace gdm_build
