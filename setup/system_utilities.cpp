/*
 * Gives the installer its version and language codes, its date and size figures, and file
 * operations on top of the given file system. The line-end conversion is shared by the text-mode
 * write and by callers that need the same bytes in memory. The same-build test collects size,
 * version text and time of both files before it compares them. The folder size comes from a
 * recursive walk that leaves out what it cannot read.
 */
#include "setup/system_utilities.h"

#include <chrono>
#include <ctime>

#include "framework/files/file_utils.h"
#include "framework/types/text_ops.h"
#include "qvplatform/code_page.h"
#include "qvplatform/paths.h"
#include "setup/text_functions.h"

namespace {

uint64_t FolderSize(const std::string& path, platform::FileSystem& fs, int depth) {
  std::vector<platform::FolderEntry> entries;
  // The folder asked for is depth 0, so a folder at depth 64 is still listed and one at depth 65
  // counts as 0 bytes, as does a folder that cannot be listed.
  if (depth > kMaxFolderDepth || !fs.ListFolder(path, &entries).ok()) return 0;
  uint64_t total = 0;
  for (const platform::FolderEntry& entry : entries) {
    const std::string child = platform::JoinPath(path, entry.name);
    if (entry.is_folder) {
      total += FolderSize(child, fs, depth + 1);
    } else {
      uint64_t size = 0;
      if (fs.FileSize(child, &size).ok()) total += size;
    }
  }
  return total;
}

// Size, FileVersion and the last-write time as fourteen digits of one file.
struct BinaryIdentity {
  uint64_t size = 0;
  std::string version;
  std::string time;
};

BinaryIdentity IdentityOf(const std::string& path, platform::FileSystem& fs) {
  BinaryIdentity identity;
  (void)fs.FileSize(path, &identity.size);
  std::chrono::system_clock::time_point modified;
  if (fs.ModificationTime(path, &modified).ok()) {
    // 100-nanosecond intervals since 1601-01-01, the form FileTimeToText takes.
    constexpr int64_t kUnixEpochInFileTime = 116'444'736'000'000'000;
    // One second after the Unix epoch is 1,000,000,000 ns, or 10,000,000 ticks, which gives
    // 116444736010000000. A time before 1601 comes out negative and leaves the text empty.
    const int64_t ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count() /
            100 +
        kUnixEpochInFileTime;
    if (ticks >= 0) identity.time = FileTimeToText(static_cast<uint64_t>(ticks));
  }
  identity.version = GetFileVersionText(path, fs);
  return identity;
}

bool IsProgramOrLibrary(const std::string& source) {
  const std::string extension = GetFileExtension(source);
  if (extension == "dll" || extension == "exe" || extension == "so") return true;
  return platform::PathFileName(source).find('.') == std::string_view::npos;
}

}  // namespace

void SplitString(const std::string& text, std::vector<std::string>& list,
                 const std::string& separator) {
  qv::text::SplitAtSeparator(text, separator, list);
}

namespace setup {

int WinVersionCode(int platformId, int major, int minor) {
  constexpr int kWindows9x = 1;
  constexpr int kWindowsNt = 2;
  if (platformId == kWindows9x && major == 4) {
    if (minor == 0) return 400;
    if (minor == 10) return 410;
    if (minor == 90) return 490;
    return -1;
  }
  if (platformId == kWindowsNt) {
    if (major <= 4) return 499;
    // 5.1 gives 500 + 1 * 10 = 510; 5.3 and 6.2 match neither line and fall through to -1.
    if (major == 5 && minor <= 2) return 500 + minor * 10;
  }
  return -1;
}

int GetWinVersion() { return WinVersionCode(2, 6, 2); }

}  // namespace setup

std::string GetInstallLanguage(uint16_t languageId) {
  // The traditional-Chinese systems of the installer: Taiwan, Hong Kong and 4100.
  switch (languageId) {
    case 2052:
      return "CHS";
    case 1028:
    case 3076:
    case 4100:
      return "CHSBIG5";
    default:
      return "ENG";
  }
}

std::string GetInstallLanguage() { return GetInstallLanguage(platform::SystemLanguageId()); }

std::string GetSysDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm fields{};
  // The reentrant form fills the local fields instead of a buffer shared by the whole process.
  gmtime_r(&now, &fields);
  // tm_year counts from 1900 and tm_mon from 0, so 107, 0 and 24 give "2007-1-24".
  return std::to_string(fields.tm_year + 1900) + "-" + std::to_string(fields.tm_mon + 1) + "-" +
         std::to_string(fields.tm_mday);
}

std::string GetProgramFileName() {
  // The program's own file, as the kernel names it (a path in the arguments may be relative or
  // hold blanks).
  return std::string(platform::PathFileName(platform::ProgramPath()));
}

std::string TextModeBytes(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // Each line feed gets a carriage return whatever stands before it, so CR LF becomes CR CR LF.
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return bytes;
}

bool WriteToFile(const std::string& path, const std::string& bytes, const std::string& mode,
                 platform::FileSystem& fs) {
  // Only a "t" in the mode has an effect; a mode with "a" would still replace the file.
  return fs.WriteFile(path, mode.find('t') == std::string::npos ? bytes : TextModeBytes(bytes))
      .ok();
}

void RemoveFolder(const std::string& path, platform::FileSystem& fs) {
  DeleteDir(platform::WithClosingSeparator(path), true, fs);
}

uint64_t GetFolderSize(const std::string& path, platform::FileSystem& fs) {
  return FolderSize(path, fs, 0);
}

bool IsSameBinary(const std::string& source, const std::string& destination,
                  platform::FileSystem& fs) {
  // These tests come first, so no identity is read for other kinds of file or for a missing
  // destination.
  if (!IsProgramOrLibrary(source) || !fs.Exists(destination)) return false;
  const BinaryIdentity from = IdentityOf(source, fs);
  const BinaryIdentity to = IdentityOf(destination, fs);
  // Twelve of the fourteen digits leave out the seconds: 20070124153059 and 20070124153002 both
  // give 200701241530.
  return from.size == to.size && from.version == to.version &&
         from.time.substr(0, 12) == to.time.substr(0, 12);
}

void CancelDeleteAtRestart(const std::string&) {}
