/*
 * Maps names given by the host to local paths and writes files there. A name is split at "/" and
 * its segments are checked before ListedFileLocalPath joins it to the property folder.
 * CreateListedFileFolders then makes the levels in between, which SaveEncryptedAtomically expects
 * to exist.
 */
#include "sdk/engine/listed_file_paths.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/bindings/t_qv_crypt.h"
#include "qvplatform/file_system.h"

namespace {

bool IsSafeSegment(const std::string& segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  // The unsigned type keeps bytes from 0x80 up, as in double-byte text, from comparing below 0x20.
  for (unsigned char c : segment)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
  return true;
}

std::vector<std::string> Segments(const std::string& name) {
  std::vector<std::string> segments;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    // Empty pieces are kept, so "A//B" gives "A", "" and "B", and a leading or trailing "/" is
    // refused by the segment check.
    segments.push_back(name.substr(start, slash - start));
    if (slash == std::string::npos) return segments;
    start = slash + 1;
  }
}

}  // namespace

// "SUB/ABC.DEF.XML" becomes "ABC.DEF.XML" and then "ABC"; a name without "." is kept whole.
std::string ListNameOfKey(const std::string& key) {
  const size_t slash = key.rfind('/');
  std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

bool IsSafeHostName(const std::string& hostName, std::string& error) {
  for (const std::string& segment : Segments(hostName)) {
    if (IsSafeSegment(segment)) continue;
    error = "[ListedFile]Refused path " + hostName;
    return false;
  }
  return true;
}

bool ListedFileLocalPath(const std::string& propDir, const std::string& hostName,
                         std::string& localPath, std::string& error) {
  if (!IsSafeHostName(hostName, error)) return false;
  std::string relative = hostName;
  for (char& c : relative)
    if (c == '/') c = '\\';
  // No separator is added here, so propDir has to end with one.
  localPath = propDir + relative;
  return true;
}

bool CreateListedFileFolders(const std::string& propDir, const std::string& localPath,
                             std::string& error) {
  platform::FileSystem& fs = platform::DefaultFileSystem();
  const size_t last = localPath.find_last_of("\\/");
  if (last == std::string::npos || last < propDir.size()) return true;
  // For propDir "P\" and the path "P\A\B\F.TXT" this makes "P\A" and then "P\A\B", parents first;
  // propDir itself is not created.
  for (size_t at = propDir.size(); at <= last; ++at) {
    if (localPath[at] != '\\' && localPath[at] != '/') continue;
    const std::string folder = localPath.substr(0, at);
    if (fs.IsFolder(folder)) continue;
    if (!fs.CreateFolder(folder).ok()) {
      error = "Create folder " + folder + " failed!";
      return false;
    }
  }
  return true;
}

bool SaveEncryptedAtomically(const std::string& path, const std::string& content) {
  if (g_QVCrypt == nullptr) return false;
  platform::FileSystem& fs = platform::DefaultFileSystem();
  // A name of the writing thread's own, so that two threads saving one path never share it.
  const std::string temporary =
      path + ".saving" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
  if (!g_QVCrypt->SaveEncryptStream(temporary, content)) {
    (void)fs.DeleteFile(temporary);
    return false;
  }
  if (!fs.RenameFile(temporary, path).ok()) {
    (void)fs.DeleteFile(temporary);
    return false;
  }
  return true;
}
