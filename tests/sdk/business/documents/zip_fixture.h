// ZIP archives for the tests, built with minizip's zip writer (deflated entries), and archives
// of a huge zero-filled entry that weigh little (bombs/deflate_bomb.h).
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bombs/deflate_bomb.h"
#include "qvplatform/file_system.h"

namespace documents_test {

// Writes an archive of the (name, content) entries to path; an empty list gives an archive
// without entries.
inline bool WriteZip(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const auto& [name, content] : entries) {
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok &&
         zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Writes an archive of one entry of `size` zero bytes (whole mebibytes), stored deflated as the
// bomb's repeated blocks, with its true sizes and CRC.
inline bool WriteZipOfZeros(const std::string& path, const std::string& name, uint64_t size) {
  const std::string deflated = bombs::RawDeflateOfZeros(size);
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  zip_fileinfo info{};
  bool ok =
      zipOpenNewFileInZip2_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_COMPRESSION, 1, size >= 0xFFFFFFFFull ? 1 : 0) == ZIP_OK;
  ok = ok &&
       zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size())) == ZIP_OK;
  ok = ok && zipCloseFileInZipRaw64(zip, size, bombs::Crc32OfZeros(size)) == ZIP_OK;
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The bytes of such an archive.
inline std::string ZipBytes(const std::string& scratch,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes;
  if (WriteZip(scratch, entries)) (void)platform::DefaultFileSystem().ReadFile(scratch, &bytes);
  (void)platform::DefaultFileSystem().DeleteFile(scratch);
  return bytes;
}

}  // namespace documents_test
