// The rule for file names chosen outside the installation.
#include "framework/files/safe_file_name.h"

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
// names would be refused as control characters.
bool IsControl(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte < 0x20 || byte == 0x7F;
}

bool IsAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

}  // namespace

bool IsSafeRelativeName(std::string_view name) {
  if (name.empty() || IsSeparator(name.front())) return false;
  // Refuses "C:x" too, which has no separator but still names a drive.
  if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return false;
  size_t start = 0;
  // The "<=" gives a closing separator one more round: "a/" then yields an empty part and is
  // refused.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) {
      if (IsControl(name[end])) return false;
      ++end;
    }
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> PathUnderFolder(const std::string& folder, std::string_view name) {
  if (!IsSafeRelativeName(name)) return std::nullopt;
  std::string path = folder;
  // An empty folder gets no separator, since adding one would turn the relative name into an
  // absolute path.
  if (!path.empty() && !IsSeparator(path.back())) path += '/';
  path += name;
  return path;
}
