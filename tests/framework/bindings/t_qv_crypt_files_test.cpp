// TQVCrypt's encrypted streams and data files against libQVCrypt.so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/crypt_test_environment.h"
#include "qvplatform/file_system.h"
#include "framework/types/t_exception.h"

namespace {

// Reads in binary and past the binding, so tests see the exact bytes on disk. A file that cannot
// be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the next call reads it. Existing content is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

class CryptFilesTest : public ::testing::Test {
 protected:
  qvtest::CryptTestEnvironment& env_ = qvtest::SharedCryptEnvironment();
  TQVCrypt crypt_{env_.module(), "QvSdk"};
  std::string folder_ = env_.NewFolder("files");
};

TEST_F(CryptFilesTest, StreamRoundTripKeepsZeroBytesAndMakesAPrivateKeyFile) {
  const std::string path = folder_ + "FILESSIGN.TXT";
  // The explicit length keeps the text behind the zero byte: 4 + 2 + 1 + 4 = 11 bytes.
  const std::string content("a=1\nb=\0two\n", 11);
  ASSERT_TRUE(crypt_.SaveEncryptStream(path, content));
  EXPECT_EQ(ReadBytes(path).find("a=1"), std::string::npos);
  std::string back = "untouched";
  ASSERT_TRUE(crypt_.LoadEncryptStream(path, back));
  EXPECT_EQ(back, content);

  // The word struct is needed because a function named stat hides the type.
  struct stat info {};
  ASSERT_EQ(::stat((env_.install() + "Bin/QVCrypt.key").c_str(), &info), 0);
  // The mask drops the file type bits; 0600 lets only the owner read and write the key.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
}

TEST_F(CryptFilesTest, TamperedOrForeignStreamIsRefusedAndContentKept) {
  const std::string path = folder_ + "list.txt";
  ASSERT_TRUE(crypt_.SaveEncryptStream(path, "the list"));
  const std::string sealed = ReadBytes(path);
  // The last index is taken from the sealed size. The fixed ones rely on the eight-byte content
  // being stored in more than 36 bytes.
  for (size_t at : {size_t{5}, size_t{20}, size_t{36}, sealed.size() - 1}) {
    SCOPED_TRACE(at);
    // Each round starts from the intact bytes, so exactly one bit differs, and a refusal can be
    // put down to that position.
    std::string damaged = sealed;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    WriteBytes(path, damaged);
    std::string content = "kept";
    EXPECT_FALSE(crypt_.LoadEncryptStream(path, content));
    EXPECT_EQ(content, "kept");
    EXPECT_FALSE(crypt_.GetLastError().empty());
  }
  // One byte short, with everything before it intact.
  WriteBytes(path, sealed.substr(0, sealed.size() - 1));
  std::string content = "kept";
  EXPECT_FALSE(crypt_.LoadEncryptStream(path, content));
  EXPECT_FALSE(crypt_.LoadEncryptStream(folder_ + "missing.txt", content));
  // Streams have no plain-text fallback, unlike ReadQVEncryptedFile, which accepts a readable
  // plain file.
  WriteBytes(path, "plain text, never enciphered");
  EXPECT_FALSE(crypt_.LoadEncryptStream(path, content));
  EXPECT_EQ(content, "kept");
}

TEST_F(CryptFilesTest, KeyedStreamsNeedTheirKey) {
  const std::string path = folder_ + "LockSetting.ini";
  ASSERT_TRUE(crypt_.SaveEncryptStreamWithKey(path, "secret", "lock key"));
  std::string content;
  ASSERT_TRUE(crypt_.LoadEncryptStreamWithKey(path, content, "lock key"));
  EXPECT_EQ(content, "secret");
  content = "kept";
  EXPECT_FALSE(crypt_.LoadEncryptStreamWithKey(path, content, "wrong key"));
  // The loader without a key must refuse a keyed stream too, and neither failure may touch
  // content.
  EXPECT_FALSE(crypt_.LoadEncryptStream(path, content));
  EXPECT_EQ(content, "kept");
  EXPECT_FALSE(crypt_.GetLastError().empty());
}

TEST_F(CryptFilesTest, PasswordStreamsTakeOneToTwentyCharacters) {
  const std::string path = folder_ + "pwd.dat";
  const std::string twenty(20, 'p');
  ASSERT_TRUE(crypt_.SaveEncryptStreamWithPwd(path, "by password", twenty));
  std::string content;
  ASSERT_TRUE(crypt_.LoadEncryptStreamWithPwd(path, content, twenty));
  EXPECT_EQ(content, "by password");
  EXPECT_FALSE(crypt_.LoadEncryptStreamWithPwd(path, content, "other"));

  const std::string untouched = folder_ + "never.dat";
  // The lengths 21 and 0 lie just outside the range, next to the accepted 20.
  EXPECT_FALSE(crypt_.SaveEncryptStreamWithPwd(untouched, "x", std::string(21, 'p')));
  EXPECT_FALSE(crypt_.SaveEncryptStreamWithPwd(untouched, "x", ""));
  // The refusal has to come before the file is created, or a failed save would leave a file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(untouched));
}

TEST_F(CryptFilesTest, ParsingLoadersEmptyTheirTargetFirst) {
  const std::string path = folder_ + "prop.txt";
  // Covers three parsing rules: a line starting with a semicolon is skipped, a line splits at its
  // first equals sign (B gets x=y), and a repeated name keeps its last value (A gets 2).
  ASSERT_TRUE(crypt_.SaveEncryptStream(path, "A=1\r\n;skip=1\r\nB=x=y\r\nA=2\r\n"));
  // The old entry must be gone after the load, which shows that the map is replaced and not
  // merged.
  std::map<std::string, std::string> prop{{"old", "1"}};
  ASSERT_TRUE(crypt_.LoadEncryptProp(path, prop));
  EXPECT_EQ(prop, (std::map<std::string, std::string>{{"A", "2"}, {"B", "x=y"}}));

  const std::string iniPath = folder_ + "sysparam.ini";
  ASSERT_TRUE(crypt_.SaveEncryptStream(iniPath, "[STSCOD]\r\nA=Active\r\n"));
  TIni ini;
  ASSERT_TRUE(crypt_.LoadEncryptIni(iniPath, ini));
  EXPECT_NE(ini.ToString().find("A=Active"), std::string::npos);
  EXPECT_FALSE(crypt_.LoadEncryptIni(folder_ + "missing.ini", ini));
  // A failed load still empties the target, so ini equals a new TIni. The plain stream loaders do
  // the opposite and keep the caller's content.
  EXPECT_EQ(ini.ToString(), TIni().ToString());

  TIniPlus table;
  ASSERT_TRUE(crypt_.LoadEncryptIniPlus(iniPath, table));
  EXPECT_FALSE(crypt_.LoadEncryptProp(folder_ + "missing.txt", prop));
  EXPECT_TRUE(prop.empty());
}

TEST_F(CryptFilesTest, DataFileRoundTripAndLayout) {
  const std::string path = folder_ + "settings.dat";
  const std::string text = "[hosts]\r\nname=bank\r\n";
  crypt_.WriteQVEncryptedFile(path, text);
  // The layout: the mode-513 encipherment of the text under the data-file key, nothing else.
  EXPECT_EQ(ReadBytes(path), crypt_.SymkeyEncrypt(text, "lumafern5170364"));
  std::string back;
  crypt_.ReadQVEncryptedFile(path, back);
  EXPECT_EQ(back, text);
}

TEST_F(CryptFilesTest, MissingDataFileIsCreatedEmptyAndContentKept) {
  const std::string path = folder_ + "new.dat";
  std::string content = "caller's";
  // The first read finds no file: it creates an empty one and returns without an exception or a
  // change to content. The second read finds that file and so empties content.
  crypt_.ReadQVEncryptedFile(path, content);
  EXPECT_EQ(content, "caller's");
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  crypt_.ReadQVEncryptedFile(path, content);
  EXPECT_EQ(content, "");
}

TEST_F(CryptFilesTest, PlainDataFileIsAcceptedAndGarbageRefused) {
  const std::string plain = folder_ + "plain.dat";
  WriteBytes(plain, "name=bank\r\n");
  std::string content;
  crypt_.ReadQVEncryptedFile(plain, content);
  EXPECT_EQ(content, "name=bank\r\n");

  const std::string garbage = folder_ + "garbage.dat";
  // Control bytes do not pass as plain text, and deciphering them does not give acceptable text
  // either, so both ways of reading the file fail.
  WriteBytes(garbage, std::string(64, '\x01'));
  try {
    crypt_.ReadQVEncryptedFile(garbage, content);
    FAIL() << "a file of control bytes was accepted";
  } catch (const TException& e) {
    // "非法文件：" in code page 936, then the path.
    EXPECT_EQ(e.GetMessage(), "\xB7\xC7\xB7\xA8\xCE\xC4\xBC\xFE\xA3\xBA" + garbage);
  }
}

// Fails writing and reading with an error status and forwards the other operations to the wrapped
// file system.
class FailingWrites : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view, int) override {
    return platform::FsStatus::Error("injected write failure of " + std::string(path));
  }
  platform::FsStatus ReadFile(std::string_view path, std::string*) override {
    return platform::FsStatus::Error("injected read failure of " + std::string(path));
  }
};

TEST_F(CryptFilesTest, DataFileFailuresAreReportedAndLoseNothing) {
  const std::string path = folder_ + "settings.dat";
  // Written before the failing file system is set, so that there is old content to lose.
  crypt_.WriteQVEncryptedFile(path, "old=1");
  const std::string before = ReadBytes(path);
  FailingWrites failing(platform::DefaultFileSystem());
  crypt_.SetFileSystem(failing);
  // EXPECT_THROW checks only the type, so the inner handler compares the text and throws again;
  // without that the outer check would see no exception.
  EXPECT_THROW(
      {
        try {
          crypt_.WriteQVEncryptedFile(path, "new=2");
        } catch (const TException& e) {
          EXPECT_EQ(e.GetMessage(), "write file error:" + path);
          throw;
        }
      },
      TException);
  // ReadBytes opens the file directly, so the injected read failure does not affect this
  // comparison.
  EXPECT_EQ(ReadBytes(path), before);
  std::string content = "kept";
  try {
    crypt_.ReadQVEncryptedFile(path, content);
    FAIL() << "a failed read was not reported";
  } catch (const TException& e) {
    // The text is the binding's own with the path; the injected status text does not appear in it.
    EXPECT_EQ(e.GetMessage(), "read file error:" + path);
  }
  EXPECT_EQ(content, "kept");
}

}  // namespace
