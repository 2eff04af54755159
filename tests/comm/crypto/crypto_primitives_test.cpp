/*
 * Checks the digest, HMAC, timed random and PRF functions. Fixed published values serve for the
 * first two, and the clock read before and after bounds the time stamp. The PRF is compared with a
 * result built here from PHash, once with MD5 and once with SHA-1, joined by XOR.
 */
#include "comm/crypto/crypto_primitives.h"

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <ctime>

#include "support/hex_bytes.h"

namespace qvcom {
namespace {

using comm_test::HexBytes;
using comm_test::ToHex;

TEST(CryptoPrimitivesTest, Sha1AndHmacMatchTheirStandardValues) {
  EXPECT_EQ(ToHex(Digest("abc", kDigestSha1)),
            ToHex(HexBytes("a9993e364706816aba3e25717850c26c9cd0d89d")));
  // The first HMAC-SHA1 case of RFC 2202.
  EXPECT_EQ(ToHex(HmacSha1(std::string(20, '\x0b'), "Hi There")),
            ToHex(HexBytes("b617318655057264e28bc0b6fb378c8ef146be00")));
}

TEST(CryptoPrimitivesTest, TimedRandomStartsWithTheTimeLittleEndian) {
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  const std::string a = MakeTimedRandom(16);
  const std::string b = MakeTimedRandom(16);
  const auto after = static_cast<uint32_t>(std::time(nullptr));
  ASSERT_EQ(a.size(), 16u);
  uint32_t stamp = 0;
  // Byte 3 is the highest, so the loop runs downwards: the bytes 78 56 34 12 give 0x12345678.
  for (int i = 3; i >= 0; --i) stamp = stamp << 8 | static_cast<uint8_t>(a[i]);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  // The first four bytes are left out because the stamps may be equal or differ by themselves;
  // only the random rest has to differ.
  EXPECT_NE(a.substr(4), b.substr(4));
  // Three bytes cannot hold the four-byte stamp.
  EXPECT_THROW(MakeTimedRandom(3), std::exception);
}

// P_hash of the key-expansion definition, written out with OpenSSL's one-shot HMAC.
std::string PHash(const EVP_MD* md, std::string_view secret, const std::string& seed,
                  size_t length) {
  auto hmac = [&](const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(md, secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &n);
    return std::string(reinterpret_cast<char*>(out), n);
  };
  std::string result, a = seed;
  // Each round hashes the running value and then adds the HMAC of that value plus the seed. For 48
  // bytes, MD5 needs three rounds of 16; SHA-1 gives 60 bytes in three rounds of 20, and the
  // surplus is cut off.
  while (result.size() < length) {
    a = hmac(a);
    result += hmac(a + seed);
  }
  return result.substr(0, length);
}

TEST(CryptoPrimitivesTest, PrfIsMd5XorSha1OverOverlappingHalves) {
  for (const std::string& secret : {std::string(46, '\x33'), std::string("odd-secret")}) {
    const std::string seed = "client-randomserver-random";
    const std::string label = "key expansion QVC";
    // Rounded up, so a length of 11 would give two halves of 6 that share the middle byte. The
    // lengths used here, 46 and 10, give halves of 23 and 5.
    const size_t half = (secret.size() + 1) / 2;
    const std::string md5 = PHash(EVP_md5(), secret.substr(0, half), label + seed, 48);
    const std::string sha =
        PHash(EVP_sha1(), secret.substr(secret.size() - half), label + seed, 48);
    std::string expected(48, '\0');
    for (size_t i = 0; i < 48; ++i) expected[i] = md5[i] ^ sha[i];
    EXPECT_EQ(ToHex(Prf(secret, label, seed)), ToHex(expected)) << secret.size();
  }
}

}  // namespace
}  // namespace qvcom
