/*
 * Loads the crypto library, binds its functions by ordinal and wraps them for texts and files.
 * Texts pass through RC4 and Base64 under a key taken from the settings; files go through the
 * library's encrypted streams, under a caller's key or the library's default. Buffers the library
 * allocates for decrypted files are copied and then released by its own function.
 */
#include "manager/core/binding/crypt_sub.h"

#include <algorithm>

#include "framework/bindings/library_buffer.h"
#include "framework/bindings/ordinal_binder.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_messages.h"
#include "manager/core/options/manager_options.h"
#include "qvplatform/settings.h"

namespace manager {
namespace {

constexpr char kLibraryFile[] = "Bin\\QVCrypt.DLL";

}  // namespace

TQVCryptSub::TQVCryptSub(const QVString& appName) {
  module_ = platform::LoadModule(ReadInstallPath(appName) + kLibraryFile);
  if (module_ == nullptr) throw TException(MessageWithCode("SDKM031"));
  OrdinalBinder binder(module_);
  binder.Bind(kQvCryptOrdRc4Crypt, rc4Crypt_);
  binder.Bind(kQvCryptOrdSaveEncryptStreamWithKey, saveEncryptStreamWithKey_);
  binder.Bind(kQvCryptOrdLoadEncryptStreamWithKey, loadEncryptStreamWithKey_);
  binder.Bind(kQvCryptOrdFreeBuffer, freeCryptBuffer_);
  binder.Bind(kQvCryptOrdLoadEncryptStream, loadEncryptStream_);
  binder.Bind(kQvCryptOrdSaveEncryptStream, saveEncryptStream_);
  if (!binder.missing().empty()) {
    // A constructor that throws gets no destructor call, so the module has to be released here.
    platform::FreeModule(module_);
    module_ = nullptr;
    throw TException(MessageWithCode("SDKM032"));
  }
}

TQVCryptSub::~TQVCryptSub() {
  if (module_ != nullptr) platform::FreeModule(module_);
}

// RC4 is its own inverse, so this one method serves both directions, and the output is as long as
// the input. The key is read anew on each call: a text enciphered before the setting changed no
// longer deciphers afterwards.
std::string TQVCryptSub::Rc4(const std::string& bytes) {
  std::string out(bytes.size(), '\0');
  char* buffer = out.data();
  const std::string key = platform::ReadSetting(platform::kTextCodecKeySetting);
  rc4Crypt_(bytes.data(), static_cast<int32_t>(bytes.size()), &buffer, key.c_str());
  return out;
}

std::string TQVCryptSub::EncryptText(const std::string& text) {
  if (text.empty()) return std::string();
  return Base64::Encode(Rc4(text));
}

std::string TQVCryptSub::DecryptText(const std::string& base64) {
  const std::string bytes = Base64::Decode(base64);
  std::string plain = bytes.empty() ? std::string() : Rc4(bytes);
  // Base64 text is longer than the bytes it carries, so zeros fill the difference: 5 bytes travel
  // as 8 characters and come back as 5 bytes plus 3 zeros.
  plain.resize(std::max(plain.size(), base64.size()), '\0');
  return plain;
}

// Common end of both file readers: on failure it returns before touching content or the buffer, on
// success it hands the buffer to the copy and release.
bool TQVCryptSub::TakeBuffer(bool ok, char* buffer, int32_t length, std::string& content) {
  if (!ok) return false;
  content = CopyAndRelease(buffer, length, freeCryptBuffer_);
  return true;
}

bool TQVCryptSub::DecryptFile(const QVString& file, std::string& content, const std::string& key) {
  char* buffer = nullptr;
  int32_t length = 0;
  // The library reports success as nonzero, the reverse of XmlComm's convention.
  const bool ok = loadEncryptStreamWithKey_(file.c_str(), &buffer, &length, key.c_str()) != 0;
  return TakeBuffer(ok, buffer, length, content);
}

bool TQVCryptSub::EncryptFile(const QVString& file, const std::string& content,
                              const std::string& key) {
  return saveEncryptStreamWithKey_(file.c_str(), content.data(),
                                   static_cast<int32_t>(content.size()), key.c_str()) != 0;
}

bool TQVCryptSub::DecryptFileDefault(const QVString& file, std::string& content) {
  char* buffer = nullptr;
  int32_t length = 0;
  const bool ok = loadEncryptStream_(file.c_str(), &buffer, &length) != 0;
  return TakeBuffer(ok, buffer, length, content);
}

}  // namespace manager
