// Files of key=value lines.
#include "comm/text/property_files.h"

namespace qvcom {

namespace {
// Reading and writing share this separator, so saved pairs parse again. A lone LF does not end a
// line: "A=1", LF, "B=2" is one pair whose value contains the LF.
constexpr std::string_view kLineEnd = "\r\n";
// The communication log and the property files are the user's alone.
constexpr int kPrivateFileMode = 0600;
}  // namespace

// The private mode is passed only when the file is replaced; an append passes none.
bool SaveTextToFile(platform::FileSystem& files, const std::string& path, std::string_view text,
                    SaveMode mode) {
  const platform::FsStatus status =
      mode == SaveMode::kAppend ? files.AppendFile(path, text)
                                 : files.WriteFile(path, text, kPrivateFileMode);
  return status.ok();
}

int64_t GetFileSize(platform::FileSystem& files, const std::string& path) {
  uint64_t size = 0;
  if (!files.FileSize(path, &size).ok()) return -1;
  return static_cast<int64_t>(size);
}

bool ReadPropertyFile(platform::FileSystem& files, const std::string& path, TextMap* map,
                      bool create) {
  // Without create a missing file is not caught here but fails at the read below.
  if (create && !files.Exists(path) && !files.WriteFile(path, "").ok()) return false;
  std::string text;
  // The map is assigned only after a successful read, so a failure leaves the caller's entries
  // alone, while success replaces them all.
  if (!files.ReadFile(path, &text).ok()) return false;
  *map = ParseProperties(text, kLineEnd);
  return true;
}

bool WritePropertyFile(platform::FileSystem& files, const std::string& path, const TextMap& map) {
  return SaveTextToFile(files, path, JoinProperties(map, kLineEnd, false), SaveMode::kReplace);
}

}  // namespace qvcom
