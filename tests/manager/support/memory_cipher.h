// A keyed file cipher that keeps its files in memory, each with the key it was written under,
// with failures to inject: for the tests of the lock password and its dialogs.
#pragma once

#include <map>
#include <string>

#include "manager/core/lock/keyed_file_cipher.h"

class MemoryCipher final : public manager::KeyedFileCipher {
 public:
  struct Stored {
    std::string content;
    std::string key;
  };

  // A file is read back only under the key it was written with.
  bool DecryptFile(const QVString& file, std::string& content, const std::string& key) override {
    const auto found = files.find(file);
    if (failReads || found == files.end() || found->second.key != key) return false;
    content = found->second.content;
    return true;
  }
  bool EncryptFile(const QVString& file, const std::string& content,
                   const std::string& key) override {
    if (failWrites) return false;
    files[file] = {content, key};
    return true;
  }

  std::map<std::string, Stored> files;
  bool failReads = false;
  bool failWrites = false;
};
