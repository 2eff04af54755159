/*
 * Builds a ZIP archive in a memory stream and reads one back, with minizip doing its input and
 * output through that stream's callbacks. A writer opens the archive when constructed, takes
 * entries through Add and yields its bytes once, through Finish. A failed open or Add marks the
 * writer as failed, after which Finish closes the archive but returns false and leaves the
 * caller's string untouched.
 */
#include "manager/tools/zip/memory_zip.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>

#include "framework/files/minizip_memory_stream.h"

namespace manager {
namespace {

// The content of the entry the archive stands at.
bool ReadCurrentEntry(unzFile archive, std::string* content) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  char buffer[64 * 1024];
  int read = 0;
  while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
    content->append(buffer, static_cast<size_t>(read));
  }
  // The close runs even after a read error, and it is also where minizip reports a CRC mismatch; a
  // negative read means the data broke off before its end.
  return unzCloseCurrentFile(archive) == UNZ_OK && read == 0;
}

}  // namespace

struct MemoryZipWriter::Archive {
  minizip_memory::Stream stream;
  zlib_filefunc64_def functions{};
  zipFile zip = nullptr;
  zip_fileinfo info{};
  bool failed = false;
};

MemoryZipWriter::MemoryZipWriter(const LocalStamp& stamp) : archive_(std::make_unique<Archive>()) {
  archive_->functions = minizip_memory::Functions(&archive_->stream);
  archive_->zip = zipOpen2_64("archive", APPEND_STATUS_CREATE, nullptr, &archive_->functions);
  archive_->failed = archive_->zip == nullptr;
  tm_zip& date = archive_->info.tmz_date;
  date.tm_year = static_cast<uInt>(std::max(stamp.year, 1980));
  // minizip counts months from 0, so December, 12 in the stamp, becomes 11.
  date.tm_mon = static_cast<uInt>(std::clamp(stamp.month, 1, 12) - 1);
  date.tm_mday = static_cast<uInt>(std::clamp(stamp.day, 1, 31));
  date.tm_hour = static_cast<uInt>(stamp.hour);
  date.tm_min = static_cast<uInt>(stamp.minute);
  date.tm_sec = static_cast<uInt>(stamp.second);
}

MemoryZipWriter::~MemoryZipWriter() {
  if (archive_->zip != nullptr) zipClose(archive_->zip, nullptr);
}

bool MemoryZipWriter::Add(const std::string& name, const std::string& content) {
  if (archive_->failed) return false;
  zipFile zip = archive_->zip;
  // An entry this large needs the ZIP64 size fields, which minizip must be told before any data is
  // written.
  const bool large = content.size() >= 0xFFFFFFFFu;
  bool ok =
      zipOpenNewFileInZip64(zip, name.c_str(), &archive_->info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION, large ? 1 : 0) == ZIP_OK;
  size_t done = 0;
  while (ok && done < content.size()) {
    // minizip takes the length as an unsigned int, so content goes in pieces of at most 1 GiB: 2.5
    // GiB takes three writes.
    const unsigned piece = static_cast<unsigned>(std::min<size_t>(content.size() - done, 1 << 30));
    ok = zipWriteInFileInZip(zip, content.data() + done, piece) == ZIP_OK;
    done += piece;
  }
  // The close stands left of && so that it runs even when a write failed.
  ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
  archive_->failed = !ok;
  return ok;
}

bool MemoryZipWriter::Finish(std::string* bytes) {
  if (archive_->zip == nullptr) return false;
  const bool closed = zipClose(archive_->zip, nullptr) == ZIP_OK;
  // Cleared even when closing failed, so that neither the destructor nor a second Finish closes
  // the handle again.
  archive_->zip = nullptr;
  if (!closed || archive_->failed) return false;
  *bytes = std::move(archive_->stream.bytes);
  return true;
}

bool ReadZipEntries(const std::string& bytes, std::vector<ZipEntry>* entries) {
  minizip_memory::Stream stream{bytes, 0};
  zlib_filefunc64_def functions = minizip_memory::Functions(&stream);
  unzFile archive = unzOpen2_64("archive", &functions);
  if (archive == nullptr) return false;
  bool ok = true;
  for (int moved = unzGoToFirstFile(archive); moved == UNZ_OK; moved = unzGoToNextFile(archive)) {
    char name[1024] = {};
    ZipEntry entry;
    ok = unzGetCurrentFileInfo64(archive, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) ==
             UNZ_OK &&
         ReadCurrentEntry(archive, &entry.content);
    // The entry that failed is dropped; those before it stay in the caller's vector.
    if (!ok) break;
    entry.name = name;
    entries->push_back(std::move(entry));
  }
  unzClose(archive);
  return ok;
}

}  // namespace manager
