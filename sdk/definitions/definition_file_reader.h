// DefinitionFileReader: what the definition loader needs of the outside world to read a flow
// definition file: whether a path exists, the decrypted content of the encrypted file, and the
// digest of a text. The process's reader works through the platform's file system and the
// module's crypto binding g_QVCrypt; tests install another through SetProcessDefinitionFileReader.
//
// Threads: the operations may run on several threads at once. The process reader is replaced
// only while no definition is being loaded (start-up, tests).
#pragma once

#include <string>

class DefinitionFileReader {
 public:
  virtual ~DefinitionFileReader() = default;
  // True when a file-system entry exists at path.
  virtual bool Exists(const std::string& path) = 0;
  // The decrypted content of the encrypted file (TQVCrypt::LoadEncryptStream); false, content
  // untouched, when it cannot be read or decrypted.
  virtual bool ReadDecrypted(const std::string& path, std::string& content) = 0;
  // The raw digest bytes of data that the digest list records in Base64 (TQVCrypt::SEDigest);
  // empty when no digest can be made, which then matches no recorded digest.
  virtual std::string Digest(const std::string& data) = 0;
};

// The reader over the platform's file system and g_QVCrypt (no binding: nothing can be read and
// the digest is empty).
DefinitionFileReader& CryptDefinitionFileReader();
// The reader the process's definition loader uses: CryptDefinitionFileReader() unless replaced.
DefinitionFileReader& ProcessDefinitionFileReader();
// Installs reader (null restores the default) and returns the one installed before. The reader
// must outlive its use.
DefinitionFileReader* SetProcessDefinitionFileReader(DefinitionFileReader* reader);
