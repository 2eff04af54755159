#include "sdk/business/documents/zip_extract.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/system/t_local_file.h"
#include "qvplatform/paths.h"

namespace documents {
namespace {

// The archive's bytes, read through the file-system seam, as the stream minizip reads.
struct MemoryStream {
  const std::string* bytes = nullptr;
  uint64_t position = 0;
};

voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<MemoryStream*>(stream);
  const uint64_t left =
      memory->bytes->size() - std::min<uint64_t>(memory->position, memory->bytes->size());
  const uLong count = static_cast<uLong>(std::min<uint64_t>(size, left));
  std::memcpy(buffer, memory->bytes->data() + memory->position, count);
  memory->position += count;
  return count;
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->position;
}

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<MemoryStream*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = memory->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = memory->bytes->size();
      break;
    case ZLIB_FILEFUNC_SEEK_SET:
      break;
    default:
      return -1;
  }
  if (base + offset > memory->bytes->size()) return -1;
  memory->position = base + offset;
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }
int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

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
  std::string bytes;
  if (!fs.ReadFile(archivePath, &bytes).ok()) return false;
  MemoryStream stream{&bytes, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenStream;
  functions.zread_file = ReadStream;
  functions.zwrite_file = WriteStream;
  functions.ztell64_file = TellStream;
  functions.zseek64_file = SeekStream;
  functions.zclose_file = CloseStream;
  functions.zerror_file = StreamError;
  functions.opaque = &stream;
  std::unique_ptr<void, ArchiveCloser> archive(unzOpen2_64("archive", &functions));
  if (archive == nullptr) return IsEmptyArchive(bytes);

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
