// A reader of encrypted files that serves texts from memory by their exact path, and counts the
// reads, for the tests of the language converter and the system properties.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "comm/language/encrypted_files.h"

namespace comm_test {

class FakeEncryptedFiles : public qvcom::EncryptedFiles {
 public:
  void Put(const std::string& path, const std::string& content) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = content;
  }
  void Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.erase(path);
  }
  int reads() const { return reads_.load(); }

  std::optional<std::string> Load(const std::string& path) const override {
    ++reads_;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::atomic<int> reads_{0};
  std::map<std::string, std::string> files_;
};

}  // namespace comm_test
