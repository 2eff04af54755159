// Test support of the store: a temporary installation (<root>/inst/ with Bin/ and Plugin/) holding
// a copy of libgdm.so and of the store's test modules, set as the process's installation folder
// while it lives, and the store's entries by ordinal for tests that call gdm directly.
//
// GdmFixture loads gdm through the binding in SetUp (which registers the test's thread) and
// releases the binding in TearDown, so every test starts with a fresh store.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/bindings/gdm.h"
#include "gdm/gdm_ordinals.h"
#include "qvplatform/installation.h"
#include "qvplatform/modules.h"

namespace gdm_test {

// File names of the copies in the temporary installation.
inline constexpr char kEchoPlugin[] = "Plugin/libEcho.so";
inline constexpr char kStorePlugin[] = "Plugin/libStoreBack.so";
inline constexpr char kMissingDouble[] = "Bin/libGdmMissing.so";
inline constexpr char kOptionalDouble[] = "Bin/libGdmOptional.so";

class GdmInstallation {
 public:
  // withStore false leaves libgdm.so out of Bin.
  explicit GdmInstallation(bool withStore = true) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "qv_gdm_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(pattern);
    install_ = root_ / "inst";
    fs::create_directories(install_ / "Bin");
    fs::create_directories(install_ / "Plugin");
    if (withStore) fs::copy_file(QV_GDM_MODULE, install_ / "Bin" / "libgdm.so");
    fs::copy_file(QV_TEST_ECHO_PLUGIN, install_ / kEchoPlugin);
    fs::copy_file(QV_TEST_STORE_PLUGIN, install_ / kStorePlugin);
    fs::copy_file(QV_TEST_GDM_MISSING_DOUBLE, install_ / kMissingDouble);
    fs::copy_file(QV_TEST_GDM_OPTIONAL_DOUBLE, install_ / kOptionalDouble);
    platform::SetInstallPathForTesting(install_.string());
  }
  ~GdmInstallation() {
    platform::SetInstallPathForTesting(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  GdmInstallation(const GdmInstallation&) = delete;
  GdmInstallation& operator=(const GdmInstallation&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& install() const { return install_; }
  std::string File(const std::string& relative) const { return (install_ / relative).string(); }

 private:
  std::filesystem::path root_;
  std::filesystem::path install_;
};

// The entry of an ordinal of the loaded store, typed, straight from its QvProcByOrdinal.
template <typename Fn>
Fn StoreEntry(uint32_t ordinal) {
  return reinterpret_cast<Fn>(platform::BindByOrdinal(GDM::GetInstance().module(), ordinal));
}

// A text the store returned, copied by its length and given back through FreeStoreBuffer.
struct ReturnedText {
  char* data = nullptr;
  uint32_t length = 0;
  ~ReturnedText() {
    if (data != nullptr) StoreEntry<gdm::FreeStoreBufferFn>(gdm::kFreeStoreBuffer)(data);
  }
  std::string text() const { return data != nullptr ? std::string(data, length) : std::string(); }
};

// A 256-byte error buffer filled with a mark, so that a test sees whether gdm wrote into it.
struct ErrorText {
  char text[gdm::kErrorTextSize];
  ErrorText() {
    for (char& c : text) c = '#';
    text[gdm::kErrorTextSize - 1] = '\0';
  }
  bool untouched() const { return text[0] == '#'; }
  std::string str() const { return text; }
};

class GdmFixture : public ::testing::Test {
 protected:
  void SetUp() override { GDM::GetInstance(); }
  void TearDown() override { GDM::ReleaseInstanceForTesting(); }

  GdmInstallation installation_;
};

}  // namespace gdm_test
