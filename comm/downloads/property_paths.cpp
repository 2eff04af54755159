/*
 * Turns a name into a relative path with backslashes, refuses one that could resolve outside its
 * base folder, and creates the folders that a name passes through. CheckedPropertyName converts
 * and checks without touching the disk. MakeDirs checks nothing itself and splits only at
 * backslashes, so its relative name should come from CheckedPropertyName.
 */
#include "comm/downloads/property_paths.h"

#include "comm/state/com_messages.h"
#include "comm/text/key_value_text.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"
#include "qvplatform/file_system.h"

namespace qvcom {
namespace {

// Without the cast, bytes from 0x80 up, as in double-byte text, would be negative where char is
// signed and count as control characters.
bool IsControl(char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; }

// Looks for backslashes only, so the name must have been through ToBackslashes; "a/../b" is caught
// as "a\..\b".
bool LeavesTheFolder(const std::string& name) {
  if (name.empty() || name.front() == '\\') return true;
  if (name.size() >= 2 && platform::IsAsciiAlpha(name[0]) && name[1] == ':') return true;
  for (const char ch : name) {
    if (IsControl(ch)) return true;
  }
  for (const std::string& component : SplitString(name, "\\")) {
    if (component == "..") return true;
  }
  return false;
}

}  // namespace

std::string ToBackslashes(std::string text) {
  for (char& ch : text) {
    if (ch == '/') ch = '\\';
  }
  return text;
}

std::string CheckedPropertyName(const std::string& name) {
  std::string checked = ToBackslashes(name);
  if (LeavesTheFolder(checked)) throw TException(ComMessageWith(kUnsafeFileNameId, {name}));
  return checked;
}

bool MakeDirs(platform::FileSystem& files, const std::string& baseFolder,
              const std::string& relativeName) {
  // Parents come before children: "a\b\c.txt" creates "a", then "a\b", and stops there because no
  // backslash follows "c.txt".
  for (size_t at = relativeName.find('\\'); at != std::string::npos;
       at = relativeName.find('\\', at + 1)) {
    const std::string folder = baseFolder + relativeName.substr(0, at);
    if (!files.IsFolder(folder) && !files.CreateFolder(folder).ok()) return false;
  }
  return true;
}

}  // namespace qvcom
