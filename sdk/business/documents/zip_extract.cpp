#include "sdk/business/documents/zip_extract.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/files/minizip_memory_stream.h"
#include "framework/system/t_local_file.h"
#include "qvplatform/paths.h"

namespace documents {
namespace {

struct ArchiveCloser {
  void operator()(void* archive) const { unzClose(archive); }
};

// The content of the entry the archive stands at; false when it cannot be read whole.
bool ReadEntry(unzFile archive, std::string& content) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  content.clear();
  char buffer[64 * 1024];
  int read = 0;
  while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
    content.append(buffer, static_cast<size_t>(read));
  }
  const bool whole = unzCloseCurrentFile(archive) == UNZ_OK && read == 0;
  return whole;
}

// An archive of no entries is its end record alone, which minizip refuses to open.
bool IsEmptyArchive(const std::string& bytes) {
  return bytes.size() >= 22 && bytes.compare(0, 4, "PK\x05\x06") == 0 && bytes[10] == 0 &&
         bytes[11] == 0;
}

}  // namespace

bool StaysInFolder(const std::string& name) {
  if (name.empty() || platform::IsPathSeparator(name.front())) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !platform::IsPathSeparator(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool ExtractZipArchive(const std::string& archivePath, const std::string& fileName,
                       platform::FileSystem& fs) {
  if (!StaysInFolder(fileName)) return false;
  // The archive's bytes, read through the file-system seam, are the stream minizip reads.
  minizip_memory::Stream stream;
  if (!fs.ReadFile(archivePath, &stream.bytes).ok()) return false;
  zlib_filefunc64_def functions = minizip_memory::Functions(&stream);
  std::unique_ptr<void, ArchiveCloser> archive(unzOpen2_64("archive", &functions));
  if (archive == nullptr) return IsEmptyArchive(stream.bytes);

  std::string base = TLocalFile().GetTempDir();
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  const std::string target = base + fileName;
  const std::string_view folder = platform::PathFolder(target);
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(archive.get(), &info) != UNZ_OK) return true;
  for (ZPOS64_T i = 0; i < info.number_entry; ++i) {
    const int moved = i == 0 ? unzGoToFirstFile(archive.get()) : unzGoToNextFile(archive.get());
    if (moved != UNZ_OK) break;
    std::string content;
    if (!ReadEntry(archive.get(), content)) continue;
    if (!folder.empty()) (void)fs.CreateFolder(folder);
    (void)fs.WriteFile(target, content);
  }
  return true;
}

}  // namespace documents
