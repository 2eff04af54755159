#include "sdk/business/documents/zip_extract.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "framework/files/minizip_memory_stream.h"
#include "framework/system/t_local_file.h"
#include "qvplatform/log.h"
#include "qvplatform/paths.h"
#include "qvplatform/settings.h"

namespace documents {
namespace {

struct ArchiveCloser {
  void operator()(void* archive) const { unzClose(archive); }
};

enum class EntryRead { kWhole, kBroken, kTooLarge };

// The content of the entry the archive stands at, inflated up to `room` bytes.
EntryRead ReadEntry(unzFile archive, uint64_t room, std::string& content) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return EntryRead::kBroken;
  content.clear();
  char buffer[64 * 1024];
  int read = 0;
  while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
    if (static_cast<uint64_t>(read) > room - content.size()) {
      unzCloseCurrentFile(archive);
      return EntryRead::kTooLarge;
    }
    content.append(buffer, static_cast<size_t>(read));
  }
  const bool whole = unzCloseCurrentFile(archive) == UNZ_OK && read == 0;
  return whole ? EntryRead::kWhole : EntryRead::kBroken;
}

// Moves to the archive's entry i, in order from 0.
bool GoToEntry(unzFile archive, ZPOS64_T i) {
  return (i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive)) == UNZ_OK;
}

// Whether the sizes the entries state add up to at most maxBytes.
bool StatedSizesFit(unzFile archive, ZPOS64_T entries, uint64_t maxBytes) {
  uint64_t total = 0;
  for (ZPOS64_T i = 0; i < entries && GoToEntry(archive, i); ++i) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      continue;
    }
    if (info.uncompressed_size > maxBytes - total) return false;
    total += info.uncompressed_size;
  }
  return true;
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

uint64_t MessageArchiveMaxBytes() {
  int64_t limit = 0;
  if (platform::ReadSettingInt(kMessageArchiveMaxBytesSetting, &limit) && limit > 0) {
    return static_cast<uint64_t>(limit);
  }
  platform::LogWarning(std::string(kMessageArchiveMaxBytesSetting) +
                       " is not a positive integer; using " +
                       std::to_string(kDefaultMessageArchiveMaxBytes));
  return kDefaultMessageArchiveMaxBytes;
}

std::string ArchiveTooLargeMessage(uint64_t maxBytes) {
  return "The message's ZIP archive unpacks to more than " + std::to_string(maxBytes) +
         " bytes (the setting " + kMessageArchiveMaxBytesSetting + ").";
}

ZipExtract ExtractZipArchive(const std::string& archivePath, const std::string& fileName,
                             uint64_t maxBytes, platform::FileSystem& fs) {
  if (!StaysInFolder(fileName)) return ZipExtract::kUnreadable;
  // The archive's bytes, read through the file-system seam, are the stream minizip reads.
  minizip_memory::Stream stream;
  if (!fs.ReadFile(archivePath, &stream.bytes).ok()) return ZipExtract::kUnreadable;
  zlib_filefunc64_def functions = minizip_memory::Functions(&stream);
  std::unique_ptr<void, ArchiveCloser> archive(unzOpen2_64("archive", &functions));
  if (archive == nullptr) {
    return IsEmptyArchive(stream.bytes) ? ZipExtract::kUnpacked : ZipExtract::kUnreadable;
  }
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(archive.get(), &info) != UNZ_OK) return ZipExtract::kUnpacked;
  if (!StatedSizesFit(archive.get(), info.number_entry, maxBytes)) return ZipExtract::kTooLarge;

  // Every entry goes to the one file, so the file ends with the last entry that reads whole:
  // only that one is kept, and nothing is written before the whole archive has been read.
  std::optional<std::string> last;
  uint64_t unpacked = 0;
  for (ZPOS64_T i = 0; i < info.number_entry && GoToEntry(archive.get(), i); ++i) {
    std::string content;
    const EntryRead read = ReadEntry(archive.get(), maxBytes - unpacked, content);
    // The inflated bytes count, not only the stated sizes: an entry that inflates beyond its
    // stated size is refused when it passes the room that is left.
    if (read == EntryRead::kTooLarge) return ZipExtract::kTooLarge;
    unpacked += content.size();
    if (read == EntryRead::kWhole) last = std::move(content);
  }
  if (last) {
    std::string base = TLocalFile().GetTempDir();
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    const std::string target = base + fileName;
    const std::string_view folder = platform::PathFolder(target);
    if (!folder.empty()) (void)fs.CreateFolder(folder);
    (void)fs.WriteFile(target, *last);
  }
  return ZipExtract::kUnpacked;
}

}  // namespace documents
