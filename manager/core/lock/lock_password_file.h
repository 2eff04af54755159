// The lock password of the manager: the file "SysData\LockSetting.ini" below the installation
// folder, whose whole content before encryption is the password text alone (no sections, no line
// end; an empty password gives an empty content), enciphered under the lock-file key (the setting
// ManagerLockFileKey, LockSettingsKey()) through the crypto binding.
//
// Threads: the main thread only; nothing else touches the file.
#pragma once

#include <string>

#include "manager/core/lock/keyed_file_cipher.h"

namespace manager {

class LockPasswordFile {
 public:
  // The file at path under key. An empty path (no installation folder) is never read or written.
  LockPasswordFile(KeyedFileCipher& cipher, std::string path, std::string key);

  // The manager's file: the registered installation folder + "SysData\LockSetting.ini", under
  // the lock-file key; an empty path when no installation folder is registered.
  static LockPasswordFile ForManager(KeyedFileCipher& cipher);

  // The stored password; false (password untouched) when the file is missing or unreadable.
  bool Read(std::string& password) const;
  // Stores the password as the file's whole content; false when it was not written.
  bool Write(const std::string& password) const;

  const std::string& path() const { return path_; }

 private:
  KeyedFileCipher& cipher_;
  std::string path_;
  std::string key_;
};

}  // namespace manager
