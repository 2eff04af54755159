#include "sdk/definitions/definition_file_reader.h"

#include <atomic>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/text/file_utils.h"

namespace {

class CryptReader : public DefinitionFileReader {
 public:
  bool Exists(const std::string& path) override { return IsFileExist(path); }

  bool ReadDecrypted(const std::string& path, std::string& content) override {
    return g_QVCrypt != nullptr && g_QVCrypt->LoadEncryptStream(path, content);
  }

  std::string Digest(const std::string& data) override {
    return g_QVCrypt != nullptr ? g_QVCrypt->SEDigest(data) : std::string();
  }
};

std::atomic<DefinitionFileReader*> g_installedReader{nullptr};

}  // namespace

DefinitionFileReader& CryptDefinitionFileReader() {
  static CryptReader reader;
  return reader;
}

DefinitionFileReader& ProcessDefinitionFileReader() {
  DefinitionFileReader* reader = g_installedReader.load();
  return reader != nullptr ? *reader : CryptDefinitionFileReader();
}

DefinitionFileReader* SetProcessDefinitionFileReader(DefinitionFileReader* reader) {
  return g_installedReader.exchange(reader);
}
