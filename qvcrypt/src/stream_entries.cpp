// Entries of the encrypted streams (29, 30, 32, 33), the password keys (43, 34) and the release of
// library buffers (4).
#include <cstdlib>
#include <string>

#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "password_key.h"
#include "stream_files.h"

namespace qvcrypt::entries {
namespace {

// Offers stream files and password keys to callers through C pointers and a returned flag. Loading
// and saving each go through one helper, in which a null key selects the installation's key and
// any other pointer the caller's key text. Output is handed over by ReturnLibraryBuffer, and the
// caller gives it back through FreeCryptBuffer.
int32_t RunLoad(const char* path, char** content, int32_t* length, const char* key) {
  return RunFlagEntry([&] {
    const std::string file(InputText(path, "path"));
    if (content == nullptr || length == nullptr) throw CryptError("no output pointer");
    const std::string plain =
        LoadStreamFile(file, key != nullptr ? TextStreamKey(key) : InstallationStreamKey(false));
    ReturnLibraryBuffer(plain, content, length);
  });
}

int32_t RunSave(const char* path, const char* content, int32_t length, const char* key) {
  return RunFlagEntry([&] {
    const std::string file(InputText(path, "path"));
    const std::string_view bytes = InputBytes(content, length);
    // Saving may create a missing key file; loading passes false, because a newly made key could
    // not open a stream that already exists.
    SaveStreamFile(file, bytes, key != nullptr ? TextStreamKey(key) : InstallationStreamKey(true));
  });
}

}  // namespace

void FreeCryptBuffer(void* buffer) { std::free(buffer); }

int32_t LoadEncryptStream(const char* path, char** content, int32_t* length) {
  return RunLoad(path, content, length, nullptr);
}

int32_t SaveEncryptStream(const char* path, const char* content, int32_t length) {
  return RunSave(path, content, length, nullptr);
}

int32_t LoadEncryptStreamWithKey(const char* path, char** content, int32_t* length,
                                 const char* key) {
  if (key == nullptr) key = "";  // refused as an empty key text
  return RunLoad(path, content, length, key);
}

int32_t SaveEncryptStreamWithKey(const char* path, const char* content, int32_t length,
                                 const char* key) {
  // A null must not reach RunSave, where it would select the installation's key. The empty text
  // makes TextStreamKey throw before anything is written.
  if (key == nullptr) key = "";
  return RunSave(path, content, length, key);
}

int32_t DecodeKeyText(const char* keyText, char** key, int32_t* length) {
  return RunFlagEntry([&] {
    if (length == nullptr) throw CryptError("no output pointer");
    ReturnLibraryBuffer(DecodePasswordKeyText(InputText(keyText, "key text")), key, length);
  });
}

int32_t MakePasswordKey(const char* password, char** keyText) {
  return RunFlagEntry([&] {
    // No length is passed out; the text has a fixed size of 50 characters.
    ReturnLibraryBuffer(MakePasswordKeyText(InputText(password, "password")), keyText, nullptr);
  });
}

}  // namespace qvcrypt::entries
