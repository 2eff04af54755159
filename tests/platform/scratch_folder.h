// Scratch folders of the platform tests: a fresh folder under /tmp removed with everything in it
// when the test ends, and one that also stands in as XDG_RUNTIME_DIR (the parent of the user's
// temporary folder) for the test's lifetime.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform_test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = "/tmp/qvplatform-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder with a closing "/"; empty when it could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A scratch folder set as XDG_RUNTIME_DIR; the former value comes back when it ends.
class ScratchRuntimeFolder : public ScratchFolder {
 public:
  ScratchRuntimeFolder() {
    if (const char* old = ::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    ::setenv("XDG_RUNTIME_DIR", path().c_str(), 1);
  }
  ~ScratchRuntimeFolder() {
    if (saved_) {
      ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace platform_test
