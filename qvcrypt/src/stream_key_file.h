// The installation's stream key: a file of 32 random bytes that only its owner may read. Its path
// is the setting StreamKeyFile (default "Bin\QVCrypt.key"); a relative path lies below the
// installation folder.
#pragma once

#include <string>

namespace qvcrypt {

inline constexpr char kStreamKeyFileSetting[] = "StreamKeyFile";
inline constexpr size_t kStreamKeySize = 32;

// The Linux path of the installation's key file; CryptError when the setting is relative and the
// installation folder is not known.
std::string InstallationKeyFilePath();

// The key of a key file. Refused (CryptError): a missing file, a symbolic link or anything but a
// regular file, a file owned by another user or that others may read or write, a size other than
// kStreamKeySize.
std::string ReadKeyFile(const std::string& path);

// As ReadKeyFile, but a missing file is first created with a fresh random key (mode 0600,
// published atomically, so two processes that race agree on one key).
std::string ReadOrCreateKeyFile(const std::string& path);

}  // namespace qvcrypt
