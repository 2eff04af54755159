// The encrypted-stream format and the installation's key file.
#include "stream_format.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crypt_error.h"
#include "installation/built_paths.h"
#include "stream_cipher.h"
#include "stream_key_file.h"

namespace {

using qvcrypt::CryptError;
using qvcrypt::StreamKey;
using qvcrypt::StreamKeyKind;

// One key of each kind: 32 raw bytes as an installation's key file holds them, and a free text.
// The stored streams in StreamsWrittenBeforeStillOpen were sealed with exactly these two values,
// so changing either one breaks that test.
const StreamKey kFileKey{StreamKeyKind::kInstallation, std::string(32, '\x5a')};
const StreamKey kTextKey{StreamKeyKind::kKeyText, "a key text"};

TEST(StreamFormatTest, HeaderLayoutAndRoundTrip) {
  // The explicit length keeps the zero byte and what follows it: 4 + 1 + 6 = 11 bytes.
  const std::string content("zero\0inside", 11);
  const std::string sealed = qvcrypt::SealStream(content, kFileKey);
  // 34 is 6 fixed bytes plus 28 of salt and nonce; 16 more for the tag follow the content. Here
  // that makes 34 + 11 + 16 = 61 bytes.
  ASSERT_EQ(sealed.size(), 34 + content.size() + 16);
  // The sixth byte tells the key kind: 1 for an installation key, 2 for a key text, as the stored
  // streams further down show.
  EXPECT_EQ(sealed.substr(0, 6), std::string("QVCS\x01\x01", 6));
  EXPECT_EQ(qvcrypt::OpenStream(sealed, kFileKey), content);
  // A fresh salt and nonce per file.
  EXPECT_NE(qvcrypt::SealStream(content, kFileKey), sealed);
  // Empty content is a valid stream of 50 bytes, not an error.
  EXPECT_EQ(qvcrypt::OpenStream(qvcrypt::SealStream("", kTextKey), kTextKey), "");
}

TEST(StreamFormatTest, EveryChangedByteIsRefused) {
  const std::string sealed = qvcrypt::SealStream("content of the stream", kFileKey);
  // Flips the top bit of one byte at a time over all 34 + 21 + 16 = 71 positions, so the header,
  // salt, nonce, content and tag are each covered.
  for (size_t at = 0; at < sealed.size(); ++at) {
    std::string damaged = sealed;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x80);
    EXPECT_THROW(qvcrypt::OpenStream(damaged, kFileKey), CryptError) << at;
  }
  EXPECT_THROW(qvcrypt::OpenStream(sealed, kTextKey), CryptError);
  // 40 bytes contain the whole 34-byte header but leave only 6 for a 16-byte tag.
  EXPECT_THROW(qvcrypt::OpenStream(sealed.substr(0, 40), kFileKey), CryptError);
  EXPECT_THROW(
      qvcrypt::OpenStream(sealed, StreamKey{StreamKeyKind::kInstallation, std::string(32, 'b')}),
      CryptError);
  // The kind matches here and only the text differs, so the refusal cannot come from the kind
  // byte.
  const std::string keyed = qvcrypt::SealStream("keyed", kTextKey);
  EXPECT_THROW(qvcrypt::OpenStream(keyed, StreamKey{StreamKeyKind::kKeyText, "other"}), CryptError);
  // The thread's cipher contexts recover from every refusal.
  EXPECT_EQ(qvcrypt::OpenStream(sealed, kFileKey), "content of the stream");
}

// Reads two digits per byte, so "0b0b" gives two bytes of value 11. An odd last digit is dropped.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// Streams that the library wrote with OpenSSL's own HKDF and AES-GCM calls: the format and the key
// derivations stay as they were.
TEST(StreamFormatTest, StreamsWrittenBeforeStillOpen) {
  // A fresh seal cannot stand in for the stored bytes, because its salt and nonce differ each
  // time. The lengths agree with the layout: 34 + 36 + 16 = 86 bytes of hex.
  const std::string content = "a stream sealed before the fast path";
  EXPECT_EQ(qvcrypt::OpenStream(
                FromHex("51564353010155ff4cf3bce24b170f728cb3b55ada5d2472af6fb2cd3743b95e7fccdc59"
                        "eab86fa9fb45bc7806f60aecc3419faf66cacb4a4dab4fe36f0da80702c9e9449d2fe22b"
                        "2b051519a90cc2b025703771308f"),
                kFileKey),
            content);
  EXPECT_EQ(qvcrypt::OpenStream(
                FromHex("515643530102ae2f267c77b4a6ad75a61b4ce3c2058d6c2cb14a2c357acfbc37129826d3"
                        "bb7ec775d8781b1ac50e5d8085e0d35b1b4c8d30015afabc36ba8ef91e1c1749f3d9503e"
                        "50d91182c1cc1bb32fbc1e0361f1"),
                kTextKey),
            content);
}

// RFC 5869's SHA-256 cases, then OpenSSL's HKDF as the reference for outputs of other lengths.
TEST(StreamFormatTest, HkdfMatchesTheStandardAndOpenSsl) {
  // 42 bytes need two SHA-256 blocks, 32 + 10, so the chaining from one block to the next is
  // covered too.
  EXPECT_EQ(
      qvcrypt::Hkdf(FromHex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"),
                    FromHex("000102030405060708090a0b0c"), FromHex("f0f1f2f3f4f5f6f7f8f9"), 42),
      FromHex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5"
              "b887185865"));
  // The same key with an empty salt and an empty info, both of which HKDF allows.
  EXPECT_EQ(qvcrypt::Hkdf(FromHex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), "", "", 42),
            FromHex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395fa"
                    "a4b61a96c8"));

  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  ASSERT_NE(kdf, nullptr);
  // HKDF feeds the key as message to its first HMAC, so 100 bytes run past SHA-256's 64-byte block
  // while the 32-byte key stays inside one.
  const std::string longKey(100, 'k');
  // The sizes sit on both sides of the 32-byte block (31, 32, 33) and end at HKDF's limit of 255
  // blocks, 8160 bytes.
  for (size_t size : {1, 31, 32, 33, 64, 100, 255 * 32}) {
    for (const std::string& key : {std::string(32, '\x5a'), longKey}) {
      // The parameters below point into these strings without copying them, so the strings must
      // live until the derivation is done.
      std::string keyCopy = key, salt(16, 's'), label = "QVCrypt stream v1";
      char digest[] = "SHA256";
      const OSSL_PARAM params[] = {
          OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
          OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, keyCopy.data(), keyCopy.size()),
          OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), salt.size()),
          OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, label.data(), label.size()),
          OSSL_PARAM_construct_end()};
      // A new context for each case keeps parameters of the previous one from carrying over.
      EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
      std::string expected(size, '\0');
      ASSERT_EQ(
          EVP_KDF_derive(ctx, reinterpret_cast<unsigned char*>(expected.data()), size, params), 1);
      EVP_KDF_CTX_free(ctx);
      EXPECT_EQ(qvcrypt::Hkdf(keyCopy, salt, label, size), expected) << size;
    }
  }
  EVP_KDF_free(kdf);
  // 8161 bytes would need a 256th block, which HKDF's one-byte block counter cannot number.
  EXPECT_THROW(qvcrypt::Hkdf("key", "salt", "", 255 * 32 + 1), CryptError);
}

// Salt and nonce come from a block drawn ahead per thread; a forked child must not hand out the
// bytes its parent hands out next.
TEST(StreamFormatTest, AForkedChildDrawsItsOwnSaltAndNonce) {
  (void)qvcrypt::SealStream("fill the block", kFileKey);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Forking after a seal matters: the thread's block is already filled, so the child starts with a
  // copy of the bytes the parent has yet to use.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through the pipe and its exit code and leaves with _exit, so it runs neither
  // the remaining tests nor the parent's exit handlers.
  if (child == 0) {
    const std::string sealed = qvcrypt::SealStream("child", kFileKey);
    // Skips the 6 fixed bytes and sends the 28 of salt and nonce.
    const ssize_t written = ::write(pipeEnds[1], sealed.data() + 6, 28);
    ::_exit(written == 28 ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  // Drawn after the fork, so it would equal the child's bytes if both went on from the same copied
  // block.
  const std::string parent = qvcrypt::SealStream("parent", kFileKey).substr(6, 28);
  char fromChild[28] = {};
  EXPECT_EQ(::read(pipeEnds[0], fromChild, sizeof fromChild), 28);
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(std::string(fromChild, sizeof fromChild), parent);
}

// Gives each test an empty folder of its own and removes it with everything in it afterwards.
class KeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so the string must be modifiable.
    std::string pattern = "/tmp/qvcrypt-key-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // The slash is needed because the tests append file names directly.
    folder_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(KeyFileTest, MadeOncePrivateAndThenRead) {
  const std::string path = folder_ + "QVCrypt.key";
  // Reading alone does not make a key: a missing file is an error until ReadOrCreateKeyFile has
  // run.
  EXPECT_THROW(qvcrypt::ReadKeyFile(path), CryptError);
  const std::string key = qvcrypt::ReadOrCreateKeyFile(path);
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(qvcrypt::ReadOrCreateKeyFile(path), key);
  EXPECT_EQ(qvcrypt::ReadKeyFile(path), key);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Exactly one entry in the folder: making the key leaves no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(KeyFileTest, UnsafeOrDamagedKeyFilesAreRefused) {
  const std::string path = folder_ + "QVCrypt.key";
  qvcrypt::ReadOrCreateKeyFile(path);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_THROW(qvcrypt::ReadKeyFile(path), CryptError);
  // Back to 0600, so that the link below can only be refused for being a link and not for its
  // target's mode.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

  const std::string link = folder_ + "link.key";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_THROW(qvcrypt::ReadKeyFile(link), CryptError);

  const std::string shortKey = folder_ + "short.key";
  std::ofstream(shortKey) << "short";
  // With the mode right, only the length is left to refuse: 5 bytes instead of 32.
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
  // The folder starts out empty, so the tool has to make the key file itself before it encrypts;
  // the next step reads that key back.
  ASSERT_EQ(std::system((tool + " encrypt --key-file " + key + " " + plain + " " + sealed).c_str()),
            0);
  const StreamKey fileKey{StreamKeyKind::kInstallation, qvcrypt::ReadKeyFile(key)};
  std::ifstream in(sealed, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(qvcrypt::OpenStream(bytes, fileKey), "[STSCOD]\r\nA=Active\r\n");
  ASSERT_EQ(std::system((tool + " decrypt --key-file " + key + " " + sealed + " " + back).c_str()),
            0);
  // The stream was sealed under a key file, so a key text must make the tool exit with a nonzero
  // status. Its message is discarded to keep the test output quiet.
  EXPECT_NE(
      std::system((tool + " decrypt --key wrong " + sealed + " " + back + " 2>/dev/null").c_str()),
      0);
}

}  // namespace
