// Unpacking a downloaded ZIP archive into the temporary folder, as the message downloads need it:
// every entry of the archive is written under one given name, so that after an archive of
// several entries the file holds the last entry's content.
#pragma once

#include <string>

#include "qvplatform/file_system.h"

namespace documents {

// Whether name is a relative path that stays below the folder it is joined to: not empty, not
// absolute, no drive letter and no ".." piece.
bool StaysInFolder(const std::string& name);

// Reads the archive at archivePath (without a password) and writes each entry's content to the
// temporary folder + fileName, creating missing folders and replacing an existing file. False
// when the archive cannot be read or is no ZIP archive, and when fileName would leave the
// temporary folder (nothing is written then); failures of single entries are not reported.
bool ExtractZipArchive(const std::string& archivePath, const std::string& fileName,
                       platform::FileSystem& fs = platform::DefaultFileSystem());

}  // namespace documents
