// Encrypted files read through the crypto library.
#include "comm/language/encrypted_files.h"

#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/modules.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

class CryptoModuleFiles : public EncryptedFiles {
 public:
  CryptoModuleFiles(QvCryptLoadStreamFn load, QvCryptFreeBufferFn free)
      : load_(load), free_(free) {}

  // A failed load gives nullopt, while a file that loads with no content gives an empty string, so
  // callers can tell the two apart.
  std::optional<std::string> Load(const std::string& path) const override {
    char* content = nullptr;
    int32_t length = 0;
    if (!load_(path.c_str(), &content, &length)) return std::nullopt;
    std::string text;
    if (content != nullptr && length > 0) text.assign(content, static_cast<size_t>(length));
    // The buffer belongs to the crypto library and must go back through its own function, which is
    // possible here because the text has already been copied.
    free_(content);
    return text;
  }

 private:
  QvCryptLoadStreamFn load_;
  QvCryptFreeBufferFn free_;
};

}  // namespace

// The reader keeps bare function pointers and no hold on the module, so the module has to stay
// loaded as long as the reader is in use.
std::shared_ptr<const EncryptedFiles> BindEncryptedFiles(void* cryptoModule,
                                                         const std::string& missingText) {
  auto module = static_cast<platform::ModuleHandle>(cryptoModule);
  auto load = reinterpret_cast<QvCryptLoadStreamFn>(
      platform::BindByOrdinal(module, kQvCryptOrdLoadEncryptStream));
  auto free =
      reinterpret_cast<QvCryptFreeBufferFn>(platform::BindByOrdinal(module, kQvCryptOrdFreeBuffer));
  if (load == nullptr || free == nullptr) throw TException(missingText);
  return std::make_shared<CryptoModuleFiles>(load, free);
}

}  // namespace qvcom
