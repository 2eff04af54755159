/*
 * Supplies the file and crypto access that definition loading runs on: a stateless adapter over
 * the file check and g_QVCrypt, plus a slot through which another reader can take its place.
 */
#include "sdk/definitions/definition_file_reader.h"

#include "framework/bindings/t_qv_crypt.h"
#include "framework/files/file_utils.h"
#include "qvplatform/process_seam.h"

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

platform::ProcessSeam<DefinitionFileReader> g_installedReader;

}  // namespace

DefinitionFileReader& CryptDefinitionFileReader() {
  // Built on the first call, once even when several threads arrive together, and kept until static
  // objects are destroyed at exit.
  static CryptReader reader;
  return reader;
}

DefinitionFileReader& ProcessDefinitionFileReader() {
  return g_installedReader.Or(CryptDefinitionFileReader());
}

DefinitionFileReader* SetProcessDefinitionFileReader(DefinitionFileReader* reader) {
  return g_installedReader.Install(reader);
}
