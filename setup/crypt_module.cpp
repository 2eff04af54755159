#include "setup/crypt_module.h"

#include <map>
#include <mutex>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/store_access.h"
#include "framework/files/file_utils.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "qvplatform/paths.h"

namespace {

constexpr char kSetupApplication[] = "QvSdk";

// The installer loads no global store: the few values the crypto binding keeps there (its main
// thread's id) live in this process-wide map instead.
class SetupStore final : public StoreAccess {
 public:
  std::string GetPropertyItem(const std::string&, const std::string&) override { return {}; }
  void SetInt(const std::string& key, int32_t value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = std::to_string(value);
  }
  bool HasString(const std::string& key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) != 0;
  }
  std::string GetString(const std::string& key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) throw TException("no value " + key);
    return found->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

// Installs the installer's store unless a module's store access is in place already.
void EnsureStoreAccess() {
  static SetupStore store;
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      ModuleStoreAccess().HasString("SYS:BASE:APPNAM");
    } catch (const TException&) {
      SetModuleStoreAccess(&store);
    }
  });
}

}  // namespace

std::string ProtectedFileHeader(const std::string& content) {
  uint32_t sum = 0;
  for (char c : content) sum += static_cast<unsigned char>(c);
  return {static_cast<char>(sum >> 24), static_cast<char>(sum >> 16), static_cast<char>(sum >> 8),
          static_cast<char>(sum)};
}

CCryptModule::CCryptModule(const std::string& libraryPath, const std::string& globalKey,
                           platform::FileSystem& fs)
    : fs_(fs), globalKey_(globalKey) {
  module_ = platform::LoadModule(libraryPath);
  if (module_ == nullptr) return;
  EnsureStoreAccess();
  try {
    crypt_ = std::make_unique<TQVCrypt>(module_, kSetupApplication);
    crypt_->SetFileSystem(fs_);
    fileKey_ = DeriveFileKey(globalKey_);
  } catch (const TException&) {
    crypt_.reset();
  }
}

CCryptModule::~CCryptModule() {
  crypt_.reset();
  if (module_ != nullptr) platform::FreeModule(module_);
}

std::string CCryptModule::DecodeRC4Base64(const std::string& text) {
  return crypt_->DecodeRC4Base64(text);
}

std::string CCryptModule::HmacMd5(const std::string& data, const std::string& key) {
  return crypt_->SEHMAC_MD5(data, key);
}

std::string CCryptModule::HmacSha1(const std::string& data, const std::string& key) {
  return crypt_->SEHMAC_SHA1(data, key);
}

std::string CCryptModule::DeriveFileKey(const std::string& text) {
  return DeriveInstallationKeys(*crypt_, text).symKey;
}

std::vector<std::string> CCryptModule::ProtectFolder(const std::string& folder) {
  std::vector<std::string> unprotected;
  if (!IsLoaded()) return unprotected;
  std::vector<platform::FolderEntry> entries;
  if (!fs_.ListFolder(folder, &entries).ok()) return unprotected;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.is_folder) continue;
    const std::string path = platform::JoinPath(folder, entry.name);
    std::string content;
    if (!ReadFromFile(path, content, "rb", fs_)) {
      unprotected.push_back(path);
    } else if (!content.empty() && WriteProtectedFile(path, content) != 1) {
      unprotected.push_back(path);
    }
  }
  return unprotected;
}

int CCryptModule::WriteProtectedFile(const std::string& path, const std::string& content) {
  if (content.empty() || !IsLoaded()) return -1;
  try {
    // Enciphered before the file is touched, and replaced atomically, so a failure never leaves
    // the file cut short.
    const std::string enciphered = crypt_->SymkeyEncrypt(content, fileKey_);
    if (enciphered.size() < content.size()) return -1;
    const std::string file = ProtectedFileHeader(content) + enciphered.substr(0, content.size());
    return fs_.WriteFile(path, file).ok() ? 1 : -1;
  } catch (const TException&) {
    return -1;
  }
}

std::string MakeInstallationGlobalKey(const std::string& libraryPath, platform::FileSystem& fs,
                                      const std::function<std::string()>& draw) {
  // Each draw is whole with a chance of (255/256)^36, about 87 %: 64 draws never all fail in
  // practice, and a bound keeps a broken library from holding the installer in a loop.
  constexpr int kDraws = 64;
  std::string key = draw();
  CCryptModule crypt(libraryPath, key, fs);
  if (!crypt.IsLoaded()) return key;
  std::string fileKey = crypt.fileKey();
  try {
    for (int drawn = 1; drawn < kDraws && fileKey.find('\0') != std::string::npos; ++drawn) {
      key = draw();
      fileKey = crypt.DeriveFileKey(key);
    }
  } catch (const TException&) {
    // The library failed on the key: the installation step reports the library itself.
  }
  return key;
}
