// The table of field-definition files: which files are loaded, in which order, once between two
// clears, and what a file that cannot be read leaves behind.
#include "framework/config/field_definition_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/types/t_exception.h"
#include "qvplatform/file_system.h"

namespace {

class FieldDefinitionTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/qvsdk-flddef-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    std::filesystem::create_directories(root_ + "SysProp");
    // The property folder as the store gives it: a Windows separator at its end.
    propDir_ = root_ + "SysProp\\";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(root_ + "SysProp/" + name, std::ios::binary) << text;
  }

  // Reads the plain text of the file (the fixture stands in for the decrypted content), noting
  // every path it is asked for; a path in failing_ raises as an undecryptable file does.
  EncryptedIniLoader Loader() {
    return [this](const std::string& path, TIni& ini) {
      loaded_.push_back(path);
      if (path == failing_) throw TException("QVFR040  ;" + path);
      std::ifstream in(root_ + "SysProp/" + path.substr(propDir_.size()), std::ios::binary);
      ini.LoadFromStream(std::string(std::istreambuf_iterator<char>(in), {}));
    };
  }

  std::string root_;
  std::string propDir_;
  std::string failing_;
  std::vector<std::string> loaded_;
  FieldDefinitionTable table_;
};

TEST_F(FieldDefinitionTableTest, LoadsBothFilesInPathOrderOnceBetweenClears) {
  WriteFile("FLDDEF.INI", "[DCPAYREQX]\r\nTRSAMT=Amount&5005\r\n");
  WriteFile("SVRFLDDEF.INI", "[NTPAYRSTZ]\r\nREQNBR=Number&5004\r\n");
  table_.LoadFiles(propDir_, Loader());
  ASSERT_EQ(loaded_,
            (std::vector<std::string>{propDir_ + "FLDDEF.INI", propDir_ + "SVRFLDDEF.INI"}));
  const FieldDefinitionTable::Tables tables = table_.Snapshot();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables.begin()->first, propDir_ + "FLDDEF.INI");
  EXPECT_EQ(tables.begin()->second->GetProperty("DCPAYREQX", "TRSAMT"), "Amount&5005");
  EXPECT_EQ(tables.rbegin()->second->GetProperty("NTPAYRSTZ", "REQNBR"), "Number&5004");

  // Loaded already: nothing is read again until the table is cleared.
  table_.LoadFiles(propDir_, Loader());
  EXPECT_EQ(loaded_.size(), 2u);
  table_.Clear();
  // A snapshot taken before the clear keeps its tables.
  EXPECT_EQ(tables.begin()->second->GetProperty("DCPAYREQX", "TRSAMT"), "Amount&5005");
  table_.LoadFiles(propDir_, Loader());
  EXPECT_EQ(loaded_.size(), 4u);
  EXPECT_EQ(table_.Size(), 2u);
}

TEST_F(FieldDefinitionTableTest, AbsentFileIsSkippedSilently) {
  WriteFile("SVRFLDDEF.INI", "[A]\r\nB=C&5004\r\n");
  table_.LoadFiles(propDir_, Loader());
  EXPECT_EQ(loaded_, std::vector<std::string>{propDir_ + "SVRFLDDEF.INI"});
  EXPECT_EQ(table_.Size(), 1u);
  EXPECT_TRUE(table_.Contains(propDir_ + "SVRFLDDEF.INI"));
}

// The real file system, counting the files looked for.
class CountingFileSystem final : public platform::ForwardingFileSystem {
 public:
  CountingFileSystem() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  bool Exists(std::string_view path) override {
    ++lookups;
    return ForwardingFileSystem::Exists(path);
  }
  int lookups = 0;
};

TEST_F(FieldDefinitionTableTest, AbsentFilesAreLookedForAgainOnlyWhenTheFolderChanges) {
  // A folder last changed an hour ago.
  const timespec hourAgo{::time(nullptr) - 3600, 0};
  const timespec times[2] = {hourAgo, hourAgo};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root_ + "SysProp").c_str(), times, 0), 0);
  CountingFileSystem fileSystem;
  table_.LoadFiles(propDir_, Loader(), fileSystem);
  EXPECT_EQ(fileSystem.lookups, 2);
  table_.LoadFiles(propDir_, Loader(), fileSystem);
  EXPECT_EQ(fileSystem.lookups, 2) << "the unchanged folder was searched again";

  // A file made in the folder moves its time: the next call finds and loads it.
  WriteFile("SVRFLDDEF.INI", "[A]\r\nB=C&5004\r\n");
  table_.LoadFiles(propDir_, Loader(), fileSystem);
  EXPECT_EQ(loaded_, std::vector<std::string>{propDir_ + "SVRFLDDEF.INI"});

  // A folder changed just now is searched at every call: its time may not move at a change.
  const int before = fileSystem.lookups;
  table_.LoadFiles(propDir_, Loader(), fileSystem);
  table_.LoadFiles(propDir_, Loader(), fileSystem);
  EXPECT_EQ(fileSystem.lookups, before + 2);
}

TEST_F(FieldDefinitionTableTest, UnreadableFileRaisesAndStopsTheLoad) {
  WriteFile("FLDDEF.INI", "[A]\r\nB=C&5004\r\n");
  WriteFile("SVRFLDDEF.INI", "[A]\r\nB=C&5004\r\n");
  failing_ = propDir_ + "FLDDEF.INI";
  try {
    table_.LoadFiles(propDir_, Loader());
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "QVFR040  ;" + failing_);
  }
  EXPECT_EQ(loaded_.size(), 1u);
  EXPECT_EQ(table_.Size(), 0u);
}

}  // namespace
