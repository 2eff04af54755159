// A file registry in a temporary folder, installed as the process's registry while it lives.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "qvplatform/registry.h"

namespace gdm_test {

class ScopedRegistry {
 public:
  // mkdtemp writes the folder's real name over the XXXXXX, so the pattern is a string of its own
  // that can be changed. When it fails, folder_ stays empty and the destructor removes nothing.
  ScopedRegistry() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_reg_XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    registry_ = std::make_unique<platform::FileRegistry>(folder_);
    previous_ = platform::SetProcessRegistry(registry_.get());
  }
  // The process gets its former registry back before this one is destroyed, so it is not left with
  // a dangling pointer. Nested scopes must therefore end in reverse order.
  ~ScopedRegistry() {
    platform::SetProcessRegistry(previous_);
    registry_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

  platform::Registry& registry() { return *registry_; }

 private:
  std::string folder_;
  std::unique_ptr<platform::FileRegistry> registry_;
  platform::Registry* previous_ = nullptr;
};

}  // namespace gdm_test
