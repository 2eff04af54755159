// TQVCrypt: encrypted streams (the library's format) and data files (the mode-513 encipherment of
// the whole content under DataFileKey).
#include <cstring>
#include <string>

#include "framework/bindings/library_buffer.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/container_codec.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "qvplatform/file_system.h"
#include "qvplatform/settings.h"

namespace {

constexpr char kDataFileKeySetting[] = "DataFileKey";
// Octal: read and write for the owner, nothing for group and others.
constexpr int kPrivateFileMode = 0600;
constexpr size_t kPasswordMaxLength = kQvCryptPasswordMaxLength;
// "非法文件：" (illegal file:) in code page 936.
constexpr char kIllegalFileText[] = "\xB7\xC7\xB7\xA8\xCE\xC4\xBC\xFE\xA3\xBA";

}  // namespace

bool TQVCrypt::LoadEncryptStream(const std::string& file, std::string& content) {
  char* buffer = nullptr;
  int32_t length = 0;
  const bool ok = pLoadEncryptStream(file.c_str(), &buffer, &length) != 0;
  // A negative length counts as a failure even when the entry reports success; a length of 0 is a
  // valid, empty stream. A buffer may come back with a failure too, and it still belongs to the
  // library's allocator, so it is released here. Content is assigned only after this test.
  if (!ok || length < 0) {
    if (buffer != nullptr) pFreeCryptBuffer(buffer);
    return false;
  }
  content = TakeLibraryBuffer(buffer, length);
  return true;
}

bool TQVCrypt::SaveEncryptStream(const std::string& file, const std::string& content) {
  return pSaveEncryptStream(file.c_str(), content.data(), static_cast<int32_t>(content.size())) !=
         0;
}

bool TQVCrypt::LoadEncryptStreamWithKey(const std::string& file, std::string& content,
                                        const std::string& key) {
  char* buffer = nullptr;
  int32_t length = 0;
  // The key goes as a zero-terminated text, so bytes after its first zero byte have no effect.
  const bool ok = pLoadEncryptStreamWithKey(file.c_str(), &buffer, &length, key.c_str()) != 0;
  if (!ok || length < 0) {
    if (buffer != nullptr) pFreeCryptBuffer(buffer);
    return false;
  }
  content = TakeLibraryBuffer(buffer, length);
  return true;
}

bool TQVCrypt::SaveEncryptStreamWithKey(const std::string& file, const std::string& content,
                                        const std::string& key) {
  return pSaveEncryptStreamWithKey(file.c_str(), content.data(),
                                   static_cast<int32_t>(content.size()), key.c_str()) != 0;
}

namespace {

// The key bytes the library derives from a password, or false.
template <typename Crypt>
bool PasswordKey(Crypt& crypt, const std::string& password, std::string* key) {
  // The limit counts bytes, not characters: in code page 936 ten Chinese characters already make
  // 20.
  if (password.empty() || password.size() > kPasswordMaxLength) return false;
  char* keyText = nullptr;
  // The key comes in two steps: the password gives a key text, and decoding that text gives the
  // key bytes. As a free function this reaches only the public entry points of the binding, hence
  // the copy helpers that take the release function as an argument.
  if (!crypt.pMakePasswordKey(password.c_str(), &keyText)) {
    if (keyText != nullptr) crypt.pFreeCryptBuffer(keyText);
    return false;
  }
  // The text is copied and released before the next call, so a failure there leaves only the
  // decoded bytes to hand back.
  const std::string text = CopyTextAndRelease(keyText, crypt.pFreeCryptBuffer);
  char* bytes = nullptr;
  int32_t length = 0;
  if (!crypt.pDecodeKeyText(text.c_str(), &bytes, &length) || length < 0) {
    if (bytes != nullptr) crypt.pFreeCryptBuffer(bytes);
    return false;
  }
  *key = CopyAndRelease(bytes, length, crypt.pFreeCryptBuffer);
  return true;
}

}  // namespace

bool TQVCrypt::LoadEncryptStreamWithPwd(const std::string& file, std::string& content,
                                        const std::string& password) {
  std::string key;
  if (!PasswordKey(*this, password, &key)) return false;
  // The key passes as a zero-terminated text, as the keyed pair takes it.
  return LoadEncryptStreamWithKey(file, content, std::string(key.c_str()));
}

bool TQVCrypt::SaveEncryptStreamWithPwd(const std::string& file, const std::string& content,
                                        const std::string& password) {
  std::string key;
  if (!PasswordKey(*this, password, &key)) return false;
  // Cuts the key at its first zero byte exactly as the load does: key bytes 41 00 42 become "A" in
  // both. If only one side changed, files saved under a password could no longer be loaded with
  // it.
  return SaveEncryptStreamWithKey(file, content, std::string(key.c_str()));
}

bool TQVCrypt::LoadEncryptProp(const std::string& file, std::map<std::string, std::string>& out) {
  out.clear();
  std::string content;
  // Loading into a local string keeps parsing apart from reading: the target gets entries only
  // from a stream the library accepted.
  if (!LoadEncryptStream(file, content)) return false;
  StringToMap(content, out, "\r\n");
  return true;
}

bool TQVCrypt::LoadEncryptIni(const std::string& file, TIni& out) {
  out.Clear();
  std::string content;
  if (!LoadEncryptStream(file, content)) return false;
  out.LoadFromStream(content);
  return true;
}

bool TQVCrypt::LoadEncryptIniPlus(const std::string& file, TIniPlus& out) {
  out.Clear();
  std::string content;
  if (!LoadEncryptStream(file, content)) return false;
  out.LoadStream(content, false);
  return true;
}

void TQVCrypt::WriteQVEncryptedFile(const std::string& file, const std::string& content) {
  // The whole content is enciphered in memory before the file is touched, so an exception from the
  // cipher leaves the existing file as it was.
  const std::string bytes = SymkeyEncrypt(content, platform::ReadSetting(kDataFileKeySetting));
  // Encrypted files hold settings and records of the user's: readable by the user alone.
  const platform::FsStatus status = fileSystem_->WriteFile(file, bytes, kPrivateFileMode);
  if (!status.ok()) throw TException("write file error:" + file);
}

void TQVCrypt::ReadQVEncryptedFile(const std::string& file, std::string& content) {
  if (!fileSystem_->Exists(file)) {
    // Enciphering an empty text gives no bytes, so the new file has length 0. If it cannot be
    // created, this read raises the "write file error:" text.
    WriteQVEncryptedFile(file, "");
    // Values the caller placed in content beforehand survive this first call only; the next one
    // finds the file and assigns content.
    return;
  }
  std::string bytes;
  if (!fileSystem_->ReadFile(file, &bytes).ok()) throw TException("read file error:" + file);
  const std::string key = platform::ReadSetting(kDataFileKeySetting);
  // Content is overwritten before it is checked. When the "illegal file" exception is raised, it
  // holds the twice deciphered bytes, not the caller's earlier value.
  content = SymkeyDecrypt(bytes, key);
  // A normally enciphered file returns here, after one pass.
  if (QVString(content).IsPrintable()) return;
  // A second decipherment: with the library's self-inverse cipher this gives the stored bytes
  // back, so a data file kept in plain text is accepted.
  content = SymkeyDecrypt(content, key);
  if (QVString(content).IsPrintable()) return;
  throw TException(kIllegalFileText + file);
}
