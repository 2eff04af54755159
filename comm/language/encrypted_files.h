// The seam through which the language converter and the system properties read the encrypted
// files of the installation (property files, dictionaries): the crypto library's
// LoadEncryptStream (ordinal 29), whose buffer goes back through FreeCryptBuffer (ordinal 4).
// Tests give the objects a reader of their own.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace qvcom {

class EncryptedFiles {
 public:
  virtual ~EncryptedFiles() = default;
  // The plain content of the file, or nothing when it cannot be read.
  virtual std::optional<std::string> Load(const std::string& path) const = 0;
};

// The reader over a loaded crypto module; TException with `missingText` when the module lacks
// ordinal 29 or 4. Thread-safe (the crypto library's entries are).
std::shared_ptr<const EncryptedFiles> BindEncryptedFiles(void* cryptoModule,
                                                         const std::string& missingText);

}  // namespace qvcom
