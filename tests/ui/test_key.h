// A certificate key inserted for the operator tests: a software key store made by the key-store
// tool in the installation's UserKey folder (the setting KeyStoreFolder's default), opened with
// kTestKeyPin, eight digits as the key-PIN dialogs take them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "installation/built_paths.h"
#include "installation/test_installation.h"

namespace ui_test {

inline constexpr char kTestKeyPin[] = "24681357";

inline std::string TestKeyFolder(qvtest::TestInstallation& installation) {
  return installation.install() + "UserKey/";
}

// Replaces the inserted key by a new one of that number; `options` go to the tool.
inline void InsertTestKey(qvtest::TestInstallation& installation, const std::string& number,
                          const std::string& options = "") {
  const std::string folder = TestKeyFolder(installation);
  std::filesystem::remove_all(folder);
  const std::string pin_file = installation.root() + "pin";
  std::ofstream(pin_file) << kTestKeyPin << "\n";
  const std::string command = std::string(QV_QVCRYPT_KEYSTORE_TOOL) + " create " + folder +
                              " --pin-file " + pin_file + " --bits 1024 --key-no " + number +
                              " " + options + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::remove(pin_file);
}

// The inserted key's certificate request, its application to the bank (the key store tool's).
inline std::string TestKeyApplication(qvtest::TestInstallation& installation) {
  const std::string root = installation.root();
  std::ofstream(root + "pin") << kTestKeyPin << "\n";
  const std::string command = std::string(QV_QVCRYPT_KEYSTORE_TOOL) + " request " +
                              TestKeyFolder(installation) + " --pin-file " + root + "pin >" +
                              root + "request.pem";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::remove(root + "pin");
  std::ifstream in(root + "request.pem", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ui_test
