// File protection: the installation key, the installer's own RC4, the protected-file header and
// the protection of a folder with the built crypto library.
#include <gtest/gtest.h>

#include "framework/types/base64.h"
#include "installation/test_installation.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "setup/crypt_module.h"
#include "setup/global_key.h"

namespace {

// Two digits per byte, the high half first. The loop variable is unsigned because a negative char
// would give a negative index into the digits.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

TEST(SetupGlobalKey, Rc4MatchesThePublishedCipher) {
  const std::string plain = "Plaintext";
  std::string out(plain.size(), '\0');
  Rc4Crypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
           reinterpret_cast<unsigned char*>(out.data()), "Key");
  EXPECT_EQ(Hex(out), "BBF316E8D940AF0AD3");
}

TEST(SetupGlobalKey, KeyIsBase64OfTwentyEncipheredCharacters) {
  const std::string key = MakeGlobalKey();
  // Base64 turns each three bytes into four characters: 20 bytes fill six groups and leave two
  // bytes over, so there are 7 x 4 = 28 characters, the last of them one '='.
  ASSERT_EQ(key.size(), 28u);
  EXPECT_EQ(key.back(), '=');
  const std::string decoded = Base64::Decode(key);
  ASSERT_EQ(decoded.size(), 20u);
  unsigned char plain[20];
  // RC4 is its own inverse: applying it again with the same key gives back the characters that
  // were enciphered, here digits and lower-case letters.
  Rc4Crypt(reinterpret_cast<const unsigned char*>(decoded.data()), 20, plain, "qzt417");
  for (unsigned char c : plain) {
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << static_cast<int>(c);
  }
  EXPECT_NE(MakeGlobalKey(), key);  // drawn from the random source, not from the clock
}

TEST(SetupGlobalKey, AnEmptyCodecKeyIsAnErrorNotADivisionByZero) {
  qvtest::TestInstallation installation(qvtest::InstallationPlan().InstallPathValue());
  platform::RegKey key;
  ASSERT_EQ(platform::RegKey::Create(platform::kHKeyLocalMachine, platform::kSettingsKey, &key),
            platform::RegStatus::kOk);
  // MakeGlobalKey takes no key argument but depends on this setting, so the empty value makes it
  // throw as well.
  ASSERT_EQ(key.WriteString(platform::kTextCodecKeySetting, ""), platform::RegStatus::kOk);
  unsigned char out[4];
  // RC4's key schedule takes the key's bytes by an index modulo the key's length, so an empty key
  // has to be refused before that step.
  EXPECT_THROW(Rc4Crypt(reinterpret_cast<const unsigned char*>("data"), 4, out, ""),
               std::runtime_error);
  EXPECT_THROW(MakeGlobalKey(), std::runtime_error);
}

TEST(SetupProtection, HeaderIsTheWrappingByteSumMostSignificantFirst) {
  EXPECT_EQ(Hex(ProtectedFileHeader("\x01")), "00000001");
  // 16,777,216 x 255 = 4,278,190,080, which is FF000000 and still fits in 32 bits.
  EXPECT_EQ(Hex(ProtectedFileHeader(std::string(16'777'216, '\xFF'))), "FF000000");
  // 16,843,010 x 255 = 4,294,967,550. Less 2^32 = 4,294,967,296 this leaves 254, so the header is
  // 000000FE: the sum wraps and does not stop at its maximum.
  EXPECT_EQ(Hex(ProtectedFileHeader(std::string(16'843'010, '\xFF'))), "000000FE");
}

// A file system whose writes fail.
class NoWrites final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // Only this way of writing fails. What is not overridden goes on to the real file system, so the
  // files can still be read.
  platform::FsStatus WriteNewFile(std::string_view path, std::string_view, int) override {
    return platform::FsStatus::Error(std::string(path) + ": read-only medium");
  }
};

class SetupProtectionFolder : public ::testing::Test {
 protected:
  SetupProtectionFolder()
      : installation_(qvtest::InstallationPlan().With(qvtest::modules::kQvCrypt)) {}
  std::string Library() const { return installation_.File("Bin/QVCrypt.dll"); }
  // Makes the folder first, so that a test can name a file in a folder that does not exist yet.
  void Write(const std::string& name, const std::string& content) {
    const std::string path = installation_.File(name);
    ASSERT_TRUE(fs_.CreateFolder(std::string(platform::PathFolder(path))).ok());
    ASSERT_TRUE(fs_.WriteFile(path, content).ok());
  }
  std::string Read(const std::string& name) {
    std::string content;
    return fs_.ReadFile(installation_.File(name), &content).ok() ? content : "<missing>";
  }

  qvtest::TestInstallation installation_;
  platform::FileSystem& fs_ = platform::DefaultFileSystem();
};

TEST_F(SetupProtectionFolder, ProtectsTheFolderItsFilesOnly) {
  Write("P/one", "\x01");
  Write("P/text", "some text");
  Write("P/empty", "");
  Write("P/sub/inner", "inner");
  const std::string key = MakeInstallationGlobalKey(Library(), fs_);
  CCryptModule crypt(Library(), key);
  ASSERT_TRUE(crypt.IsLoaded());
  // The file key joins an MD5 digest of 16 bytes and a SHA-1 digest of 20.
  EXPECT_EQ(crypt.fileKey().size(), 16u + 20u);
  // The result lists the files that could not be protected, so empty means success.
  EXPECT_TRUE(crypt.ProtectFolder(installation_.File("P")).empty());
  // A folder that does not exist has no files to report and is no error.
  EXPECT_TRUE(crypt.ProtectFolder(installation_.File("missing")).empty());
  const std::string one = Read("P/one");
  // Four header bytes and one enciphered byte: the cipher keeps the length of the content.
  ASSERT_EQ(one.size(), 5u);
  EXPECT_EQ(Hex(one.substr(0, 4)), "00000001");
  EXPECT_EQ(Read("P/text").size(), 4 + 9u);
  EXPECT_NE(Read("P/text").substr(4), "some text");
  // An empty file does not even get a header.
  EXPECT_EQ(Read("P/empty"), "");
  EXPECT_EQ(Read("P/sub/inner"), "inner");
  // Two modules of one key derive one file key; another key another one.
  EXPECT_EQ(CCryptModule(Library(), key).fileKey(), crypt.fileKey());
  // A different global key has to lead to a different file key, or the key would protect nothing
  // of its own.
  EXPECT_NE(CCryptModule(Library(), MakeGlobalKey()).fileKey(), crypt.fileKey());
}

// The library takes its key as a C string, so a file key with a zero byte is cut there: a new
// installation's key is drawn again until its file key has none, and a file the key cannot
// protect is reported, not passed over.
TEST_F(SetupProtectionFolder, ANewKeyHasAWholeFileKeyAndAFileLeftPlainIsReported) {
  // This module's own key does not matter in the search below, because DeriveFileKey works on the
  // key it is given.
  CCryptModule crypt(Library(), MakeGlobalKey());
  ASSERT_TRUE(crypt.IsLoaded());
  // About one key in 7 has a zero byte in its file key, one in 256 a zero byte first.
  std::string cut, empty;
  // The limit keeps the search finite. At one key in 256, the chance that 20,000 draws contain no
  // key of the rarer kind is negligible.
  for (int i = 0; i < 20000 && (cut.empty() || empty.empty()); ++i) {
    const std::string key = MakeGlobalKey();
    const std::string fileKey = crypt.DeriveFileKey(key);
    // A leading zero byte counts only for empty, so cut is known to have at least one usable byte
    // before its zero.
    if (fileKey.front() == '\0') empty = key;
    else if (cut.empty() && fileKey.find('\0') != std::string::npos) cut = key;
  }
  ASSERT_FALSE(cut.empty());
  ASSERT_FALSE(empty.empty());

  const std::vector<std::string> draws{cut, empty};
  size_t drawn = 0;
  // Hands out the two bad keys first and random ones afterwards, so the function can finish once
  // it has refused both.
  const auto draw = [&] { return drawn < 2 ? draws[drawn++] : MakeGlobalKey(); };
  const std::string key = MakeInstallationGlobalKey(Library(), fs_, draw);
  // Both prepared keys were drawn and refused; the accepted key came from the random source.
  EXPECT_EQ(drawn, 2u);
  EXPECT_EQ(CCryptModule(Library(), key).fileKey().find('\0'), std::string::npos);
  drawn = 0;
  // Without the library no file key can be derived and checked, so the first key drawn is
  // returned, although it is one that was refused above.
  EXPECT_EQ(MakeInstallationGlobalKey(installation_.File("Bin/None.dll"), fs_, draw), cut);

  Write("P/file", "content");
  Write("P/empty", "");
  CCryptModule unusable(Library(), empty);
  ASSERT_TRUE(unusable.IsLoaded());
  // Only P/file is reported: the empty file has nothing to protect, so leaving it alone is no
  // failure.
  EXPECT_EQ(unusable.ProtectFolder(installation_.File("P")),
            std::vector<std::string>{installation_.File("P/file")});
  EXPECT_EQ(Read("P/file"), "content");
}

TEST_F(SetupProtectionFolder, AFailedWriteLeavesTheFileAsItWas) {
  Write("P/file", "content");
  NoWrites noWrites(fs_);
  CCryptModule crypt(Library(), MakeGlobalKey(), noWrites);
  ASSERT_TRUE(crypt.IsLoaded());
  EXPECT_EQ(crypt.WriteProtectedFile(installation_.File("P/file"), "content"), -1);
  // Empty content is still written here and can fail; it is ProtectFolder that passes over empty
  // files.
  EXPECT_EQ(crypt.WriteProtectedFile(installation_.File("P/file"), ""), -1);
  EXPECT_EQ(crypt.ProtectFolder(installation_.File("P")),
            std::vector<std::string>{installation_.File("P/file")});
  // The plain content survives the failed write, so nothing is lost when the medium refuses it.
  EXPECT_EQ(Read("P/file"), "content");
}

TEST_F(SetupProtectionFolder, AMissingLibraryIsNotLoaded) {
  CCryptModule crypt(installation_.File("Bin/None.dll"), MakeGlobalKey());
  EXPECT_FALSE(crypt.IsLoaded());
  Write("P/file", "content");
  // Without a library the call does nothing to the files; the caller has to ask IsLoaded to learn
  // why.
  crypt.ProtectFolder(installation_.File("P"));
  EXPECT_EQ(Read("P/file"), "content");
}

}  // namespace
