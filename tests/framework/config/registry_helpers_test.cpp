// ReadReg, ReadRegValue, ReadRegValues, WriteReg and GetInstallPath over a file registry in a temporary folder.
#include "framework/config/registry_helpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "qvplatform/installation.h"
#include "qvplatform/paths.h"
#include "qvplatform/registry.h"

namespace {

// A file registry in a temporary folder, installed as the process's registry for one test.
class RegistryHelpersTest : public ::testing::Test {
 protected:
  // ASSERT_NE ends SetUp before a registry is installed if no folder could be made, so previous_
  // is still null when TearDown hands it back.
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // std::string whose final content is the folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_reg_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    registry_ = std::make_unique<platform::FileRegistry>(folder_);
    // The call returns the registry that was active before; it is kept so that TearDown can put it
    // back.
    previous_ = platform::SetProcessRegistry(registry_.get());
  }
  void TearDown() override {
    // The earlier registry goes back first. Destroying registry_ before that would leave the
    // process pointing at a dead object.
    platform::SetProcessRegistry(previous_);
    registry_.reset();
    // The error_code form of remove_all reports a failure instead of throwing, so a leftover file
    // cannot turn into an exception out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Creates the key under the local machine root and hands it back open for writing. It checks
  // with EXPECT_EQ because the ASSERT macros return without a value and do not compile in a
  // function that returns one.
  platform::RegKey Key(const std::string& path) {
    platform::RegKey key;
    EXPECT_EQ(platform::RegKey::Create(platform::kHKeyLocalMachine, path, &key),
              platform::RegStatus::kOk);
    return key;
  }

  std::string folder_;
  std::unique_ptr<platform::FileRegistry> registry_;
  platform::Registry* previous_ = nullptr;
};

TEST_F(RegistryHelpersTest, MissingKeyLeavesTheMapAndEmptyKeyEmptiesIt) {
  // The old entry tells the two outcomes apart: a missing key returns false and leaves it, while a
  // key without values returns true and clears it.
  RegistryValueMap values{{"old", "1"}};
  EXPECT_FALSE(ReadReg(platform::kHKeyLocalMachine, "SOFTWARE\\None", values));
  EXPECT_EQ(values, (RegistryValueMap{{"old", "1"}}));
  Key("SOFTWARE\\Empty");
  EXPECT_TRUE(ReadReg(platform::kHKeyLocalMachine, "SOFTWARE\\Empty", values));
  EXPECT_TRUE(values.empty());
}

TEST_F(RegistryHelpersTest, ValuesAreReadWholeAndNumbersAsSignedDecimal) {
  platform::RegKey key = Key("SOFTWARE\\ZRT\\Test");
  const std::string longText(1000, 'v');
  ASSERT_EQ(key.WriteString("Long", longText), platform::RegStatus::kOk);
  // All 32 bits set is the signed number -1, so a reader that printed it unsigned would show
  // 4294967295 here.
  ASSERT_EQ(key.WriteDword("All", 0xFFFFFFFFu), platform::RegStatus::kOk);
  // The explicit length 5 stores the NUL and the bytes after it; without it the string would
  // already end at "ab" and the test would prove nothing.
  ASSERT_EQ(key.WriteString("Nul", std::string("ab\0cd", 5)), platform::RegStatus::kOk);
  RegistryValueMap values;
  ASSERT_TRUE(ReadReg(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\Test", values));
  EXPECT_EQ(values["Long"], longText);
  EXPECT_EQ(values["All"], "-1");
  EXPECT_EQ(values["Nul"], "ab");

  // Reading into a QVProperty merges instead of replacing: "All" is overwritten, while "Other",
  // which the key does not hold, stays.
  QVProperty record;
  record["Other"] = "kept";
  record["All"] = "old";
  ASSERT_TRUE(ReadReg(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\Test", record));
  EXPECT_EQ(record.GetValue("Other"), "kept");
  EXPECT_EQ(record.GetValue("All"), "-1");
}

// The one-value read shows each value as the map form does, whatever the letter case asked; the
// read of several values gives each as the one-value read does.
TEST_F(RegistryHelpersTest, OneValueReadsAsTheMapFormShowsIt) {
  platform::RegKey key = Key("SOFTWARE\\ZRT\\Test");
  ASSERT_EQ(key.WriteString("Text", "abc"), platform::RegStatus::kOk);
  ASSERT_EQ(key.WriteDword("All", 0xFFFFFFFFu), platform::RegStatus::kOk);
  ASSERT_EQ(key.WriteString("Nul", std::string("ab\0cd", 5)), platform::RegStatus::kOk);
  const struct {
    const char* key;
    const char* name;
    const char* text;
  } cases[] = {
      {"SOFTWARE\\ZRT\\Test", "Text", "abc"},  {"SOFTWARE\\ZRT\\Test", "TEXT", "abc"},
      {"SOFTWARE\\zrt\\test", "text", "abc"},  {"SOFTWARE\\ZRT\\Test", "All", "-1"},
      {"SOFTWARE\\ZRT\\Test", "Nul", "ab"},    {"SOFTWARE\\ZRT\\Test", "Missing", ""},
      {"SOFTWARE\\ZRT\\None", "Text", ""},     {"SOFTWARE\\\\Bad", "Text", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRegValue(platform::kHKeyLocalMachine, c.key, c.name), c.text)
        << c.key << " " << c.name;
    // "Nul" is asked first so that the answers are also checked for order, and for a missing name
    // or key still taking its place as an empty string.
    EXPECT_EQ(ReadRegValues(platform::kHKeyLocalMachine, c.key, {"Nul", c.name}),
              (std::vector<std::string>{ReadRegValue(platform::kHKeyLocalMachine, c.key, "Nul"),
                                        c.text}))
        << c.key << " " << c.name;
  }
}

TEST_F(RegistryHelpersTest, WriteRegCreatesTheKeyAndWritesEveryPair) {
  ASSERT_TRUE(
      WriteReg(platform::kHKeyCurrentUser, "SOFTWARE\\ZRT\\New", {{"A", "1"}, {"B", "two"}}));
  RegistryValueMap values;
  ASSERT_TRUE(ReadReg(platform::kHKeyCurrentUser, "SOFTWARE\\ZRT\\New", values));
  EXPECT_EQ(values, (RegistryValueMap{{"A", "1"}, {"B", "two"}}));
}

TEST_F(RegistryHelpersTest, InstallPathFromTheRegistryOrTheProgramsLocation) {
  // With neither a registry value nor the name QuayView there is nothing to derive a folder from,
  // and the answer is empty.
  EXPECT_EQ(GetInstallPath("QvSdk"), "");
  ASSERT_EQ(Key("SOFTWARE\\ZRT\\QvSdk\\Application").WriteString("InstallPath", "/opt/qvsdk/"),
            platform::RegStatus::kOk);
  EXPECT_EQ(GetInstallPath("QvSdk"), "/opt/qvsdk/");

  std::string program = platform::ProgramFolder();  // ".../tests/bin/"
  // The closing slash must go before rfind, which would otherwise find that slash again.
  // ".../tests/bin/" becomes ".../tests/bin", and cutting after the last slash gives ".../tests/".
  program.pop_back();
  const std::string parent = program.substr(0, program.rfind('/') + 1);
  EXPECT_EQ(GetInstallPath("QuayView"), parent);
  EXPECT_EQ(GetInstallPath("quayVIEW"), parent);
}

// The store's loader appends the library's name to this folder: it always ends in "/", and a
// relative folder, which would load the library from the current folder, is refused.
TEST_F(RegistryHelpersTest, InstallPathIsAnAbsoluteFolderWithAClosingSlash) {
  platform::RegKey key = Key("SOFTWARE\\ZRT\\Other\\Application");
  // The value lacks its closing slash and comes back with one added; the relative value written
  // next ends in a slash and is still refused.
  ASSERT_EQ(key.WriteString("InstallPath", "/opt/other"), platform::RegStatus::kOk);
  EXPECT_EQ(GetInstallPath("Other"), "/opt/other/");
  ASSERT_EQ(key.WriteString("InstallPath", "opt/other/"), platform::RegStatus::kOk);
  EXPECT_EQ(GetInstallPath("Other"), "");
}

// One test hook points every reader of the installation folder at a test installation.
TEST_F(RegistryHelpersTest, InstallPathFollowsTheTestInstallation) {
  ASSERT_EQ(Key("SOFTWARE\\ZRT\\QvSdk\\Application").WriteString("InstallPath", "/opt/qvsdk/"),
            platform::RegStatus::kOk);
  // The override wins over the registry value written above. TearDown does not undo it, so it has
  // to be cleared with nullopt here, which also shows the registry value coming back.
  platform::SetInstallPathForTesting("/tmp/installed");
  EXPECT_EQ(GetInstallPath("QvSdk"), "/tmp/installed/");
  EXPECT_EQ(platform::InstallPath(), "/tmp/installed/");
  platform::SetInstallPathForTesting(std::nullopt);
  EXPECT_EQ(GetInstallPath("QvSdk"), "/opt/qvsdk/");
}

}  // namespace
