// Test support: a definition file reader over files held in memory, with the digest a plain
// transformation of the text, counting reads. Guarded, so that threads may share it.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "sdk/definitions/definition_file_reader.h"
#include "framework/types/base64.h"

namespace definition_test {

class FakeDefinitionReader : public DefinitionFileReader {
 public:
  // A file at path that decrypts to text (unreadable: exists, but cannot be decrypted).
  void AddFile(const std::string& path, const std::string& text, bool readable = true) {
    std::lock_guard<std::mutex> lock(lock_);
    files_[path] = {text, readable};
  }
  void RemoveFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(lock_);
    files_.erase(path);
  }
  int reads() const {
    std::lock_guard<std::mutex> lock(lock_);
    return reads_;
  }

  // The digest text the loader expects to be recorded for text.
  static std::string DigestText(const std::string& text) { return Base64::Encode(RawDigest(text)); }

  bool Exists(const std::string& path) override {
    std::lock_guard<std::mutex> lock(lock_);
    return files_.count(path) != 0;
  }
  bool ReadDecrypted(const std::string& path, std::string& content) override {
    std::lock_guard<std::mutex> lock(lock_);
    ++reads_;
    const auto found = files_.find(path);
    if (found == files_.end() || !found->second.readable) return false;
    content = found->second.text;
    return true;
  }
  std::string Digest(const std::string& data) override { return RawDigest(data); }

 private:
  struct File {
    std::string text;
    bool readable;
  };

  static std::string RawDigest(const std::string& data) { return "digest:" + data; }

  mutable std::mutex lock_;
  std::map<std::string, File> files_;
  int reads_ = 0;
};

}  // namespace definition_test
