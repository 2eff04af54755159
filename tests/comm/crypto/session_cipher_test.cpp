#include "comm/crypto/session_cipher.h"

#include <gtest/gtest.h>

#include "support/hex_bytes.h"

namespace qvcom {
namespace {

using comm_test::ToHex;

const std::string kKey = "0123456789abcdef";

// One RC5 block of the text as the raw block cipher gives it.
std::string Block(const Rc5& rc5, std::string text, bool encrypt) {
  std::string out(8, '\0');
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  auto* to = reinterpret_cast<uint8_t*>(out.data());
  encrypt ? rc5.EncryptBlock(in, to) : rc5.DecryptBlock(in, to);
  return out;
}

std::string Xor(std::string a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return a;
}

TEST(SessionCipherTest, ChainsFromTheFixedVectorAndPadsWithCountMinusOne) {
  const CCipherKey key(kCipherModeRc5Cbc, kKey);
  const Rc5 rc5(kKey);
  // 13 bytes: 3 bytes of 0x02 are added; block 0 is chained with "sunbeam ", block 1 with
  // block 0's ciphertext.
  const std::string text = "Hello, host!!";
  const std::string padded = text + std::string(3, '\x02');
  const std::string c0 = Block(rc5, Xor(padded.substr(0, 8), "sunbeam "), true);
  const std::string c1 = Block(rc5, Xor(padded.substr(8, 8), c0), true);
  EXPECT_EQ(ToHex(CipherEncrypt(key, text)), ToHex(c0 + c1));
  EXPECT_EQ(CipherDecrypt(key, c0 + c1), text);
}

TEST(SessionCipherTest, LengthsGrowByOneToEightAndComeBack) {
  const CSessionCipher cipher(CCipherKey(kCipherModeRc5Cbc, kKey));
  for (const size_t length : {0u, 1u, 7u, 8u, 15u, 16u, 1000u}) {
    const std::string text(length, 'x');
    const std::string sealed = cipher.Encrypt(text);
    EXPECT_EQ(sealed.size(), length + 8 - length % 8) << length;
    EXPECT_EQ(cipher.Decrypt(sealed), text) << length;
  }
  // Fresh vector at every call: the same text encrypts the same way twice.
  EXPECT_EQ(cipher.Encrypt("abc"), cipher.Encrypt("abc"));
}

TEST(SessionCipherTest, EmptyTextIsOneBlockOfSevens) {
  const CCipherKey key(kCipherModeRc5Cbc, kKey);
  const std::string sealed = CipherEncrypt(key, "");
  const Rc5 rc5(kKey);
  EXPECT_EQ(ToHex(Xor(Block(rc5, sealed, false), "sunbeam ")), ToHex(std::string(8, '\x07')));
}

TEST(SessionCipherTest, LastByteAndSevenPlusOneBytesAreRemoved) {
  // A block whose plaintext ends in 0x0A loses 3 bytes (0x0A AND 7 = 2, plus 1).
  const CCipherKey key(kCipherModeRc5Cbc, kKey);
  const Rc5 rc5(kKey);
  const std::string plain = std::string("ABCDEFG") + '\x0A';
  const std::string sealed = Block(rc5, Xor(plain, "sunbeam "), true);
  EXPECT_EQ(CipherDecrypt(key, sealed), "ABCDE");
}

TEST(SessionCipherTest, BrokenLengthRemovesNoPaddingAndDropsTheTail) {
  const CCipherKey key(kCipherModeRc5Cbc, kKey);
  const std::string sealed = CipherEncrypt(key, "0123456789");  // 16 bytes
  EXPECT_EQ(CipherDecrypt(key, sealed + "xyz").size(), 16u);
  EXPECT_EQ(CipherDecrypt(key, "xyz"), "");
}

TEST(SessionCipherTest, CopiedKeyDerivesItsOwnSchedule) {
  auto original = std::make_unique<CCipherKey>(kCipherModeRc5Cbc, kKey);
  const std::string sealed = CipherEncrypt(*original, "payload");
  const CCipherKey copy(*original);
  original.reset();
  EXPECT_EQ(CipherDecrypt(copy, sealed), "payload");
}

}  // namespace
}  // namespace qvcom
