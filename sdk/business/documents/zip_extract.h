// Unpacking a downloaded ZIP archive into the temporary folder, as the message downloads need it:
// every entry of the archive is written under one given name, so that after an archive of
// several entries the file holds the last entry's content.
//
// The archive comes from the bank: what its entries unpack to, all together, is bounded (the
// setting MessageArchiveMaxBytes), checked against the sizes the archive states before anything
// is unpacked and against the bytes as they are inflated, so that a small archive of a huge
// content is refused without its content ever being held.
#pragma once

#include <cstdint>
#include <string>

#include "qvplatform/file_system.h"

namespace documents {

// Whether name is a relative path that stays below the folder it is joined to: not empty, not
// absolute, no drive letter and no ".." piece.
bool StaysInFolder(const std::string& name);

inline constexpr char kMessageArchiveMaxBytesSetting[] = "MessageArchiveMaxBytes";
inline constexpr uint64_t kDefaultMessageArchiveMaxBytes = 64ull * 1024 * 1024;

// The bound in force: the setting when it is a positive integer, else the default.
uint64_t MessageArchiveMaxBytes();
// The text of a refused archive.
std::string ArchiveTooLargeMessage(uint64_t maxBytes);

enum class ZipExtract {
  kUnpacked,
  kUnreadable,  // no archive, not a ZIP archive, or a name that would leave the folder
  kTooLarge,    // the entries unpack to more than maxBytes
};

// Reads the archive at archivePath (without a password) and writes each entry's content to the
// temporary folder + fileName, creating missing folders and replacing an existing file.
// kUnreadable when the archive cannot be read or is no ZIP archive, and when fileName would leave
// the temporary folder; kTooLarge when its entries unpack to more than maxBytes together. Nothing
// is written then; failures of single entries are not reported.
ZipExtract ExtractZipArchive(const std::string& archivePath, const std::string& fileName,
                             uint64_t maxBytes,
                             platform::FileSystem& fs = platform::DefaultFileSystem());

}  // namespace documents
