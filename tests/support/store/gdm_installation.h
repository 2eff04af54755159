// Test support of the store: the one test installation (installation/test_installation.h) holding
// a copy of libgdm.so and of the store's test modules, and the store's entries by ordinal for
// tests that call gdm directly.
//
// GdmFixture loads gdm through the binding in SetUp (which registers the test's thread) and
// releases the binding in TearDown, so every test starts with a fresh store.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/bindings/gdm.h"
#include "gdm/gdm_ordinals.h"
#include "installation/test_installation.h"
#include "qvplatform/modules.h"

namespace gdm_test {

// File names of the copies in the temporary installation.
inline const char* const kEchoPlugin = qvtest::modules::kEchoPlugin.relative;
inline const char* const kStorePlugin = qvtest::modules::kStorePlugin.relative;
inline const char* const kMissingDouble = qvtest::modules::kGdmMissingDouble.relative;
inline const char* const kOptionalDouble = qvtest::modules::kGdmOptionalDouble.relative;

// The one test installation with the store's files; withStore false leaves libgdm.so out of Bin.
inline qvtest::InstallationPlan GdmInstallationPlan(bool withStore = true) {
  qvtest::InstallationPlan plan;
  if (withStore) plan.With(qvtest::modules::kGdm);
  return plan.Named("qv_gdm")
      .With(qvtest::modules::kEchoPlugin)
      .With(qvtest::modules::kStorePlugin)
      .With(qvtest::modules::kGdmMissingDouble)
      .With(qvtest::modules::kGdmOptionalDouble);
}

class GdmInstallation {
 public:
  explicit GdmInstallation(bool withStore = true)
      : installation_(GdmInstallationPlan(withStore)),
        root_(std::filesystem::path(installation_.root()).parent_path()),
        install_(std::filesystem::path(installation_.install()).parent_path()) {}
  GdmInstallation(const GdmInstallation&) = delete;
  GdmInstallation& operator=(const GdmInstallation&) = delete;

  // The scratch folder and the installation folder, canonical, without a closing "/".
  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& install() const { return install_; }
  std::string File(const std::string& relative) const { return installation_.File(relative); }

 private:
  qvtest::TestInstallation installation_;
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
