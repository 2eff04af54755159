/*
 * Reads and writes whole files through the file system it is given, reducing each status to a
 * bool, and cuts file bytes at the first NUL.
 */
#include "framework/config/config_file_io.h"

namespace config_file_io {

bool ReadWholeFile(platform::FileSystem& fs, const std::string& path, bool createWhenMissing,
                   std::string& content) {
  // Appending nothing creates a missing file and leaves an existing one untouched.
  if (createWhenMissing && !fs.AppendFile(path, "").ok()) return false;
  // Read into a local string first, so that a failed read cannot disturb content.
  std::string bytes;
  if (!fs.ReadFile(path, &bytes).ok()) return false;
  content.swap(bytes);
  return true;
}

bool WriteWholeFile(platform::FileSystem& fs, const std::string& path, const std::string& text) {
  return fs.WriteFile(path, text).ok();
}

std::string TextUpToNul(const std::string& bytes) {
  const size_t nul = bytes.find('\0');
  return nul == std::string::npos ? bytes : bytes.substr(0, nul);
}

}  // namespace config_file_io
