// qvcrypt_stream: writes and reads files in the encrypted-stream format of libQVCrypt.so, so that
// fixtures and parameter files can be prepared outside the programs.
//
//   qvcrypt_stream encrypt|decrypt [--key-file FILE | --key TEXT] INPUT OUTPUT
//   qvcrypt_stream make-key FILE
//
// Without --key-file or --key the installation's key file is used (setting StreamKeyFile); encrypt
// creates it when it is missing, as the library does. make-key creates a key file (0600) when it
// does not exist yet. Keys are never printed.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "crypt_error.h"
#include "qvplatform/file_system.h"
#include "stream_files.h"
#include "stream_format.h"
#include "stream_key_file.h"

namespace {

int Usage() {
  std::fputs(
      "usage: qvcrypt_stream encrypt|decrypt [--key-file FILE | --key TEXT] INPUT OUTPUT\n"
      "       qvcrypt_stream make-key FILE\n",
      stderr);
  return 2;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "make-key") {
    qvcrypt::ReadOrCreateKeyFile(args[1]);
    return 0;
  }
  if (args.empty() || (args[0] != "encrypt" && args[0] != "decrypt")) return Usage();
  const bool encrypt = args[0] == "encrypt";
  size_t next = 1;
  std::string keyFile, keyText;
  if (args.size() > next + 1 && args[next] == "--key-file") {
    keyFile = args[next + 1];
    next += 2;
  } else if (args.size() > next + 1 && args[next] == "--key") {
    keyText = args[next + 1];
    next += 2;
  }
  if (args.size() != next + 2) return Usage();
  const std::string& input = args[next];
  const std::string& output = args[next + 1];

  qvcrypt::StreamKey key;
  if (!keyText.empty()) {
    key = qvcrypt::TextStreamKey(keyText);
  } else if (!keyFile.empty()) {
    key = {qvcrypt::StreamKeyKind::kInstallation,
           encrypt ? qvcrypt::ReadOrCreateKeyFile(keyFile) : qvcrypt::ReadKeyFile(keyFile)};
  } else {
    key = qvcrypt::InstallationStreamKey(encrypt);
  }

  platform::FileSystem& fs = platform::DefaultFileSystem();
  if (encrypt) {
    std::string plain;
    if (platform::FsStatus s = fs.ReadFile(input, &plain); !s.ok())
      throw qvcrypt::CryptError(s.error());
    qvcrypt::SaveStreamFile(output, plain, key);
  } else {
    const std::string plain = qvcrypt::LoadStreamFile(input, key);
    if (platform::FsStatus s = fs.WriteFile(output, plain); !s.ok())
      throw qvcrypt::CryptError(s.error());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qvcrypt_stream: %s\n", error.what());
    return 1;
  }
}
