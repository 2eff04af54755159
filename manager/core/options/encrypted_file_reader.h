// What the system parameters need of the crypto binding: a file read under the crypto library's
// installation key. TQVCryptSub is the real one; tests may pass their own.
#pragma once

#include <string>

#include "framework/types/qv_string.h"

namespace manager {

// Reads a file encrypted under the crypto library's installation key (TQVCryptSub).
class EncryptedFileReader {
 public:
  virtual ~EncryptedFileReader() = default;
  // False, content untouched, when the file cannot be read or deciphered.
  virtual bool DecryptFileDefault(const QVString& file, std::string& content) = 0;
};

}  // namespace manager
