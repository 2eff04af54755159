// Encrypted-stream files on the platform's file system.
#include "stream_files.h"

#include "crypt_error.h"
#include "qvplatform/file_system.h"
#include "stream_key_file.h"

namespace qvcrypt {

// Supplies the key for a stream file and moves sealed bytes between the file system and the stream
// format. Each key carries its kind, which OpenStream compares with the kind byte in the file.
// Content is held in memory as a whole in both directions.
StreamKey InstallationStreamKey(bool create) {
  const std::string path = InstallationKeyFilePath();
  return StreamKey{StreamKeyKind::kInstallation,
                   create ? ReadOrCreateKeyFile(path) : ReadKeyFile(path)};
}

StreamKey TextStreamKey(std::string_view text) {
  if (text.empty()) throw CryptError("the stream key text is empty");
  return StreamKey{StreamKeyKind::kKeyText, std::string(text)};
}

std::string LoadStreamFile(const std::string& path, const StreamKey& key) {
  std::string bytes;
  const platform::FsStatus status = platform::DefaultFileSystem().ReadFile(path, &bytes);
  if (!status.ok()) throw CryptError(status.error());
  // OpenStream knows no path, so its message gets one appended here.
  try {
    return OpenStream(bytes, key);
  } catch (const CryptError& error) {
    throw CryptError(std::string(error.what()) + ": " + path);
  }
}

void SaveStreamFile(const std::string& path, std::string_view content, const StreamKey& key) {
  const platform::FsStatus status =
      platform::DefaultFileSystem().WriteFile(path, SealStream(content, key));
  if (!status.ok()) throw CryptError(status.error());
}

}  // namespace qvcrypt
