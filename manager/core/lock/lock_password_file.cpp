#include "manager/core/lock/lock_password_file.h"

#include <utility>

#include "manager/core/options/manager_options.h"
#include "qvplatform/code_page.h"
#include "qvplatform/text_convert.h"

namespace manager {
namespace {

constexpr char kLockFileName[] = "SysData\\LockSetting.ini";

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string LockPasswordText(std::u16string_view typed) {
  std::string text = platform::FromUtf16(typed, platform::AnsiCodePage());
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

LockPasswordFile::LockPasswordFile(KeyedFileCipher& cipher, std::string path, std::string key)
    : cipher_(cipher), path_(std::move(path)), key_(std::move(key)) {}

LockPasswordFile LockPasswordFile::ForManager(KeyedFileCipher& cipher) {
  const QVString install = ReadInstallPath(kManagerAppName);
  // Without an installation folder the name alone would be a file of the current folder.
  std::string path = install.empty() ? std::string() : install + kLockFileName;
  return LockPasswordFile(cipher, std::move(path), LockSettingsKey());
}

bool LockPasswordFile::Read(std::string& password) const {
  if (path_.empty()) return false;
  return cipher_.DecryptFile(path_, password, key_);
}

bool LockPasswordFile::Write(const std::string& password) const {
  if (path_.empty()) return false;
  return cipher_.EncryptFile(path_, password, key_);
}

}  // namespace manager
