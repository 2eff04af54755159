// What the lock password needs of the crypto binding: a whole file written and read back
// enciphered under a caller's key. TQVCryptSub (manager/core/binding/crypt_sub.h) is the real one;
// tests may pass their own.
#pragma once

#include <string>

#include "framework/types/qv_string.h"

namespace manager {

class KeyedFileCipher {
 public:
  virtual ~KeyedFileCipher() = default;
  // The deciphered whole file; false, content untouched, when it cannot be read or deciphered.
  virtual bool DecryptFile(const QVString& file, std::string& content, const std::string& key) = 0;
  // Writes content enciphered under key as the whole file; false when it was not written.
  virtual bool EncryptFile(const QVString& file, const std::string& content,
                           const std::string& key) = 0;
};

}  // namespace manager
