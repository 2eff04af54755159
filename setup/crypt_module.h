// CCryptModule: setup's use of the crypto library QVCrypt, loaded from the installer's folder
// for the time of one installation step, to turn the files of configured folders into protected
// files. The cipher work goes through the framework's binding TQVCrypt.
//
// Protected file: 4 bytes, the 32-bit wrapping sum of the plain bytes (most significant byte
// first), then the plain content enciphered with the library's symmetric cipher of mode 513 under
// the file key, as many bytes as the content. The file key is derived from the installation's
// GlobalKey as the rest of the system derives it (DeriveFileKey), so the modules read these files.
//
// One object per use, on one thread; the library is freed with the object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qvplatform/file_system.h"
#include "qvplatform/modules.h"
#include "setup/global_key.h"

class TQVCrypt;

class CCryptModule {
 public:
  // Loads the library (a Windows name such as "Bin\QVCrypt.dll" is mapped as every module name
  // is) and derives the file key from globalKey. A library that cannot be loaded, or lacks an
  // entry the binding needs, leaves the object not loaded.
  CCryptModule(const std::string& libraryPath, const std::string& globalKey,
               platform::FileSystem& fs = platform::DefaultFileSystem());
  ~CCryptModule();
  CCryptModule(const CCryptModule&) = delete;
  CCryptModule& operator=(const CCryptModule&) = delete;

  bool IsLoaded() const { return crypt_ != nullptr; }

  // Protects every file of the folder itself (not of its sub-folders), in place. A folder that
  // does not exist, an empty file, or a file that cannot be read, enciphered or written, is left
  // as it is; the files of the last kind are returned, so that the caller can tell its user.
  std::vector<std::string> ProtectFolder(const std::string& folder);
  // Replaces the file by the protected form of content: 1, or -1 for empty content (the file is
  // not touched) and for a failure (the file keeps its old content).
  int WriteProtectedFile(const std::string& path, const std::string& content);

  // Base64 text -> RC4 under the codec key (the binding's DecodeRC4Base64).
  std::string DecodeRC4Base64(const std::string& text);
  std::string HmacMd5(const std::string& data, const std::string& key);
  std::string HmacSha1(const std::string& data, const std::string& key);
  // The symmetric key of the installation key, as every module derives it
  // (DeriveInstallationKeys): of DecodeRC4Base64(text) + salt, its HMAC-MD5 then its HMAC-SHA1,
  // both keyed with the salt (setting GlobalKeySalt).
  std::string DeriveFileKey(const std::string& text);

  const std::string& fileKey() const { return fileKey_; }

 private:
  platform::FileSystem& fs_;
  std::string globalKey_;
  std::string fileKey_;
  platform::ModuleHandle module_ = nullptr;
  std::unique_ptr<TQVCrypt> crypt_;
};

// A new installation key (drawn by `draw`) whose file key holds no zero byte. The crypto library
// takes a key as a C string: a file key beginning with a zero byte would protect nothing, and one
// with a zero byte further on would protect with only the bytes before it. With the library not
// loadable the first key drawn is returned (the installation step reports the library itself).
std::string MakeInstallationGlobalKey(
    const std::string& libraryPath, platform::FileSystem& fs,
    const std::function<std::string()>& draw = MakeGlobalKey);

// The 32-bit wrapping sum of the bytes as unsigned values, most significant byte first.
std::string ProtectedFileHeader(const std::string& content);
