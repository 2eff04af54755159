// TQVCryptSub: the manager's own binding of the crypto library (libQVCrypt.so, "Bin\QVCrypt.DLL"
// below the install folder), by ordinal: RC4 (17), the keyed encrypted streams (32, 33), the
// library's buffer release (4) and the streams under the installation's key (29, 30).
//
// It enciphers the communication-log lines (RC4 under the setting TextCodecKey, then Base64, the
// same codec as the framework's TQVCrypt::EncodeRC4Base64, so either side reads the other's
// texts), deciphers them for the log viewer, and reads and writes the encrypted settings files.
//
// Construction raises TException with the SDKM031 text when the library cannot be loaded and with
// the SDKM032 text when an ordinal is missing (the module is then released). The instance takes
// no lock; the library keeps its state per thread, so any thread may call it.
#pragma once

#include <cstdint>
#include <string>

#include "framework/types/qv_string.h"
#include "manager/core/logs/log_entry_decoder.h"
#include "manager/core/lock/keyed_file_cipher.h"
#include "manager/core/logs/log_entry_encoder.h"
#include "manager/core/options/encrypted_file_reader.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/modules.h"

namespace manager {

class TQVCryptSub final : public LogEntryEncoder,
                          public LogEntryDecoder,
                          public EncryptedFileReader,
                          public KeyedFileCipher {
 public:
  explicit TQVCryptSub(const QVString& appName);
  ~TQVCryptSub() override;
  TQVCryptSub(const TQVCryptSub&) = delete;
  TQVCryptSub& operator=(const TQVCryptSub&) = delete;

  // RC4 of the text's bytes, then Base64; the empty text gives the empty text.
  std::string EncryptText(const std::string& text) override;
  // The reverse: the deciphered bytes followed by zero bytes up to the length of the Base64 text
  // (callers read the result up to its first zero byte).
  std::string DecryptText(const std::string& base64) override;

  // A file encrypted under a caller's key; false (content untouched) when it cannot be read.
  bool DecryptFile(const QVString& file, std::string& content, const std::string& key) override;
  // Writes content encrypted under a caller's key; the library's result.
  bool EncryptFile(const QVString& file, const std::string& content,
                   const std::string& key) override;
  // As DecryptFile, under the installation's own key.
  bool DecryptFileDefault(const QVString& file, std::string& content) override;

 private:
  std::string Rc4(const std::string& bytes);
  bool TakeBuffer(bool ok, char* buffer, int32_t length, std::string& content);

  platform::ModuleHandle module_ = nullptr;
  QvCryptRc4CryptFn rc4Crypt_ = nullptr;
  QvCryptSaveStreamWithKeyFn saveEncryptStreamWithKey_ = nullptr;
  QvCryptLoadStreamWithKeyFn loadEncryptStreamWithKey_ = nullptr;
  QvCryptFreeBufferFn freeCryptBuffer_ = nullptr;
  QvCryptLoadStreamFn loadEncryptStream_ = nullptr;
  QvCryptSaveStreamFn saveEncryptStream_ = nullptr;
};

}  // namespace manager
