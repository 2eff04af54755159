// The definition loader on real encrypted flow definition files: a fixture encrypted at build
// time (GBK, libQVCrypt.so's stream format) is decrypted, verified against the SHA-1 digest the
// digest list records in Base64, and parsed into its golden structure; altered files and
// digests are refused.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <string>

#include "framework/bindings/t_qv_crypt.h"
#include "definition_dump.h"
#include "sdk/definitions/request_def_parser.h"
#include "framework/crypt_test_environment.h"
#include "qvplatform/file_system.h"
#include "qvplatform/text_convert.h"
#include "framework/types/base64.h"
#include "installation/built_paths.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(platform::DefaultFileSystem().ReadFile(path, &bytes).ok()) << path;
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  EXPECT_TRUE(platform::DefaultFileSystem().WriteFile(path, bytes).ok()) << path;
}

// The digest text recorded for content, computed here with OpenSSL, apart from QVCrypt.
std::string RecordedDigest(const std::string& content) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(content.data()), content.size(), digest);
  return Base64::Encode(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

// The process's crypto binding over the test installation, with the key the fixtures were
// encrypted under. Made once per test program, as a module makes it at start.
qvtest::CryptTestEnvironment& CryptEnvironment() {
  static qvtest::CryptTestEnvironment& env = [] () -> qvtest::CryptTestEnvironment& {
    qvtest::CryptTestEnvironment& shared = qvtest::SharedCryptEnvironment();
    namespace fs = std::filesystem;
    const std::string key = shared.install() + "Bin/QVCrypt.key";
    fs::copy_file(std::string(QV_FLOW_FIXTURES) + "/QVCrypt.key", key,
                  fs::copy_options::overwrite_existing);
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
    g_QVCrypt = new TQVCrypt(shared.module(), "QvSdk");
    return shared;
  }();
  return env;
}

class EncryptedDefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = env_.NewFolder("SysProp");
    std::filesystem::create_directories(folder_ + "DCCFGFILE");
    path_ = folder_ + "DCCFGFILE/DCPAYREQ.XML";
    std::filesystem::copy_file(std::string(QV_FLOW_FIXTURES) + "/DCPAYREQ.XML", path_);
    ASSERT_TRUE(g_QVCrypt->LoadEncryptStream(path_, plain_));
  }

  std::shared_ptr<RequestDefinition> Load(const std::string& path, const std::string& digest) {
    error_.clear();
    return parser_.XmlParser(path, digest, error_);
  }

  qvtest::CryptTestEnvironment& env_ = CryptEnvironment();
  RequestDefParser parser_{CryptDefinitionFileReader()};
  std::string folder_;
  std::string path_;
  std::string plain_;
  std::string error_;
};

TEST_F(EncryptedDefinitionTest, VerifiedFileGivesTheGoldenStructure) {
  // The stored text is GBK: 人民币 as its double-byte form.
  ASSERT_NE(plain_.find("\xC8\xCB\xC3\xF1\xB1\xD2"), std::string::npos);
  std::shared_ptr<RequestDefinition> definition = Load(path_, RecordedDigest(plain_));
  ASSERT_NE(definition, nullptr) << error_;

  const DefinitionItemList& defaults = definition->FindInterfaceIn("DCPAYREQX")->m_vecDefaultValueDef;
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(ItemValue(defaults[1], "IF_VALUE"), "\xC8\xCB\xC3\xF1\xB1\xD2");
  const std::string dump = platform::ConvertText(definition_test::DumpDefinition(*definition),
                                                 936, 65001);
  EXPECT_EQ(dump, ReadBytes(std::string(QV_SOURCE_DIR) + "/tests/sdk/definitions/golden/DCPAYREQ.dump"));
}

TEST_F(EncryptedDefinitionTest, PathInWindowsFormReachesTheFile) {
  const std::string windowsPath = folder_ + "DCCFGFILE\\DCPAYREQ.XML";
  std::shared_ptr<RequestDefinition> definition = Load(windowsPath, RecordedDigest(plain_));
  ASSERT_NE(definition, nullptr) << error_;
  EXPECT_EQ(ItemValue(definition->m_mapRequest, "PRID"), "DCPAYREQ");
}

TEST_F(EncryptedDefinitionTest, DigestOfOtherContentIsRefused) {
  std::string changed = plain_;
  changed[changed.find("2002")] = '3';
  EXPECT_EQ(Load(path_, RecordedDigest(changed)), nullptr);
  EXPECT_EQ(error_, "SDKN010");
  // A file the bank replaced, stored by the system, against the digest recorded for the old one.
  ASSERT_TRUE(g_QVCrypt->SaveEncryptStream(path_, changed));
  EXPECT_EQ(Load(path_, RecordedDigest(plain_)), nullptr);
  EXPECT_EQ(error_, "SDKN010");
  EXPECT_NE(Load(path_, RecordedDigest(changed)), nullptr) << error_;
}

TEST_F(EncryptedDefinitionTest, TamperedOrPlainFileCannotBeRead) {
  std::string sealed = ReadBytes(path_);
  sealed[sealed.size() / 2] = static_cast<char>(sealed[sealed.size() / 2] ^ 0x01);
  WriteBytes(path_, sealed);
  EXPECT_EQ(Load(path_, RecordedDigest(plain_)), nullptr);
  EXPECT_EQ(error_, "[XmlParser]Read " + path_ + " failed.");

  WriteBytes(path_, plain_);
  EXPECT_EQ(Load(path_, RecordedDigest(plain_)), nullptr);
  EXPECT_EQ(error_, "[XmlParser]Read " + path_ + " failed.");
  EXPECT_EQ(parser_.CachedCount(), 0u);
}

}  // namespace
