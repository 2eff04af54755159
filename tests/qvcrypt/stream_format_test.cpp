// The encrypted-stream format and the installation's key file.
#include "stream_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crypt_error.h"
#include "stream_key_file.h"

namespace {

using qvcrypt::CryptError;
using qvcrypt::StreamKey;
using qvcrypt::StreamKeyKind;

const StreamKey kFileKey{StreamKeyKind::kInstallation, std::string(32, '\x5a')};
const StreamKey kTextKey{StreamKeyKind::kKeyText, "a key text"};

TEST(StreamFormatTest, HeaderLayoutAndRoundTrip) {
  const std::string content("zero\0inside", 11);
  const std::string sealed = qvcrypt::SealStream(content, kFileKey);
  ASSERT_EQ(sealed.size(), 34 + content.size() + 16);
  EXPECT_EQ(sealed.substr(0, 6), std::string("QVCS\x01\x01", 6));
  EXPECT_EQ(qvcrypt::OpenStream(sealed, kFileKey), content);
  // A fresh salt and nonce per file.
  EXPECT_NE(qvcrypt::SealStream(content, kFileKey), sealed);
  EXPECT_EQ(qvcrypt::OpenStream(qvcrypt::SealStream("", kTextKey), kTextKey), "");
}

TEST(StreamFormatTest, EveryChangedByteIsRefused) {
  const std::string sealed = qvcrypt::SealStream("content of the stream", kFileKey);
  for (size_t at = 0; at < sealed.size(); ++at) {
    std::string damaged = sealed;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x80);
    EXPECT_THROW(qvcrypt::OpenStream(damaged, kFileKey), CryptError) << at;
  }
  EXPECT_THROW(qvcrypt::OpenStream(sealed, kTextKey), CryptError);
  EXPECT_THROW(qvcrypt::OpenStream(sealed.substr(0, 40), kFileKey), CryptError);
  EXPECT_THROW(
      qvcrypt::OpenStream(sealed, StreamKey{StreamKeyKind::kInstallation, std::string(32, 'b')}),
      CryptError);
  const std::string keyed = qvcrypt::SealStream("keyed", kTextKey);
  EXPECT_THROW(qvcrypt::OpenStream(keyed, StreamKey{StreamKeyKind::kKeyText, "other"}), CryptError);
}

class KeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/qvcrypt-key-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(KeyFileTest, MadeOncePrivateAndThenRead) {
  const std::string path = folder_ + "QVCrypt.key";
  EXPECT_THROW(qvcrypt::ReadKeyFile(path), CryptError);
  const std::string key = qvcrypt::ReadOrCreateKeyFile(path);
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(qvcrypt::ReadOrCreateKeyFile(path), key);
  EXPECT_EQ(qvcrypt::ReadKeyFile(path), key);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(KeyFileTest, UnsafeOrDamagedKeyFilesAreRefused) {
  const std::string path = folder_ + "QVCrypt.key";
  qvcrypt::ReadOrCreateKeyFile(path);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_THROW(qvcrypt::ReadKeyFile(path), CryptError);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

  const std::string link = folder_ + "link.key";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_THROW(qvcrypt::ReadKeyFile(link), CryptError);

  const std::string shortKey = folder_ + "short.key";
  std::ofstream(shortKey) << "short";
  ASSERT_EQ(::chmod(shortKey.c_str(), 0600), 0);
  EXPECT_THROW(qvcrypt::ReadKeyFile(shortKey), CryptError);
}

TEST_F(KeyFileTest, ToolEncryptsFixturesTheLibraryReads) {
  const std::string key = folder_ + "fixture.key";
  const std::string plain = folder_ + "sysparam.ini";
  const std::string sealed = folder_ + "sysparam.enc";
  const std::string back = folder_ + "back.ini";
  std::ofstream(plain) << "[STSCOD]\r\nA=Active\r\n";
  const std::string tool = QV_QVCRYPT_STREAM_TOOL;
  ASSERT_EQ(std::system((tool + " encrypt --key-file " + key + " " + plain + " " + sealed).c_str()),
            0);
  const StreamKey fileKey{StreamKeyKind::kInstallation, qvcrypt::ReadKeyFile(key)};
  std::ifstream in(sealed, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(qvcrypt::OpenStream(bytes, fileKey), "[STSCOD]\r\nA=Active\r\n");
  ASSERT_EQ(std::system((tool + " decrypt --key-file " + key + " " + sealed + " " + back).c_str()),
            0);
  EXPECT_NE(
      std::system((tool + " decrypt --key wrong " + sealed + " " + back + " 2>/dev/null").c_str()),
      0);
}

}  // namespace
