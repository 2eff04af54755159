// Files of key=value lines through the file-system seam: read, made when asked, written whole, and
// failures reported as they happened.
#include "comm/text/property_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Only these two writing calls fail; the others are forwarded to the real file system, so the code
// under test still sees the true state of the disk.
class FailingWrites : public platform::ForwardingFileSystem {
 public:
  FailingWrites() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view, int) override {
    return platform::FsStatus::Error("injected write failure: " + std::string(path));
  }
  platform::FsStatus AppendFile(std::string_view path, std::string_view) override {
    return platform::FsStatus::Error("injected append failure: " + std::string(path));
  }
};

class PropertyFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/qvcom-files-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so `pattern` holds the real folder name
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  platform::FileSystem& files_ = platform::DefaultFileSystem();
  std::string folder_;
};

TEST_F(PropertyFilesTest, WriteAndReadBack) {
  // Given in reverse order to show that the file is written in key order.
  const qvcom::TextMap map{{"b.ini", "public+2"}, {"a.ini", "public+1"}};
  ASSERT_TRUE(qvcom::WritePropertyFile(files_, folder_ + "list.txt", map));
  EXPECT_EQ(Read("list.txt"), "a.ini=public+1\r\nb.ini=public+2");
  qvcom::TextMap read;
  ASSERT_TRUE(qvcom::ReadPropertyFile(files_, folder_ + "list.txt", &read, false));
  EXPECT_EQ(read, map);
  // Two lines of 14 characters and one CR LF between them make 30 bytes; the last line has no line
  // end.
  EXPECT_EQ(qvcom::GetFileSize(files_, folder_ + "list.txt"), 30);
  EXPECT_EQ(qvcom::GetFileSize(files_, folder_ + "none.txt"), -1);
}

TEST_F(PropertyFilesTest, MissingFileIsMadeOnlyWhenAsked) {
  // The stale entry shows what happens to the caller's map: a failed read leaves it alone, while a
  // successful read of the new, empty file clears it.
  qvcom::TextMap read{{"stale", "1"}};
  EXPECT_FALSE(qvcom::ReadPropertyFile(files_, folder_ + "ToBeDownload.txt", &read, false));
  EXPECT_EQ(read.size(), 1u);
  ASSERT_TRUE(qvcom::ReadPropertyFile(files_, folder_ + "ToBeDownload.txt", &read, true));
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(std::filesystem::exists(folder_ + "ToBeDownload.txt"));
}

TEST_F(PropertyFilesTest, FailedWritesAreReported) {
  FailingWrites failing;
  EXPECT_FALSE(qvcom::WritePropertyFile(failing, folder_ + "list.txt", {{"a", "1"}}));
  EXPECT_FALSE(qvcom::SaveTextToFile(failing, folder_ + "log", "x", qvcom::SaveMode::kAppend));
  qvcom::TextMap read;
  // The file is missing and may be made, but making it fails, and that must be reported instead of
  // passing as an empty file.
  EXPECT_FALSE(qvcom::ReadPropertyFile(failing, folder_ + "new.txt", &read, true));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "list.txt"));
}

}  // namespace
