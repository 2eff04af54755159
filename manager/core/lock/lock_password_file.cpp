/*
 * Ties a path and a key to the cipher, so that the dialogs handle plain password text only.
 * Nothing is cached: each Read deciphers the file again and sees the last successful Write.
 */
#include "manager/core/lock/lock_password_file.h"

#include <utility>

#include "manager/core/options/manager_options.h"

namespace manager {
namespace {

constexpr char kLockFileName[] = "SysData\\LockSetting.ini";

}  // namespace

// The cipher is held by reference and must outlive this object, while path and key are its own.
LockPasswordFile::LockPasswordFile(KeyedFileCipher& cipher, std::string path, std::string key)
    : cipher_(cipher), path_(std::move(path)), key_(std::move(key)) {}

LockPasswordFile LockPasswordFile::ForManager(KeyedFileCipher& cipher) {
  const QVString install = ReadInstallPath(kManagerAppName);
  // Without an installation folder the name alone would be a file of the current folder.
  std::string path = install.empty() ? std::string() : install + kLockFileName;
  return LockPasswordFile(cipher, std::move(path), LockSettingsKey());
}

// The empty path is turned away before the cipher is called, and password then keeps its old
// content.
bool LockPasswordFile::Read(std::string& password) const {
  if (path_.empty()) return false;
  return cipher_.DecryptFile(path_, password, key_);
}

bool LockPasswordFile::Write(const std::string& password) const {
  if (path_.empty()) return false;
  return cipher_.EncryptFile(path_, password, key_);
}

}  // namespace manager
