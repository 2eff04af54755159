// ZIP archives for the tests, built in memory with minizip's zip writer (stored entries).
#pragma once

#include <zip.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

// The bytes of such an archive.
inline std::string ZipBytes(const std::string& scratch,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes;
  if (WriteZip(scratch, entries)) (void)platform::DefaultFileSystem().ReadFile(scratch, &bytes);
  (void)platform::DefaultFileSystem().DeleteFile(scratch);
  return bytes;
}

}  // namespace documents_test
