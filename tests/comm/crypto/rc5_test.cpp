/*
 * Checks the RC5 block cipher on single 8-byte blocks and on several at once. Published vectors
 * fix the result for 12 rounds. The other tests rely on round trips, where decryption has to give
 * back the plaintext, for the default round count, for keys of many lengths and for the
 * multi-block call.
 */
#include "comm/crypto/rc5.h"

#include <gtest/gtest.h>

#include "support/hex_bytes.h"

namespace qvcom {
namespace {

using comm_test::HexBytes;
using comm_test::ToHex;

// All three are hex texts: 32 digits for the 16-byte key and 16 digits for each 8-byte block.
struct Rc5Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// The RC5-32/12/16 examples published with the cipher's definition: each plaintext is the
// previous ciphertext.
constexpr Rc5Vector kPublishedVectors[] = {
    {"00000000000000000000000000000000", "0000000000000000", "21A5DBEE154B8F6D"},
    {"915F4619BE41B2516355A50110A9CE91", "21A5DBEE154B8F6D", "F7C013AC5B2B8952"},
    {"783348E75AEB0F2FD7B169BB8DC16787", "F7C013AC5B2B8952", "2F42B3B70369FC92"},
    {"DC49DB1375A5584F6485B413B5F12BAF", "2F42B3B70369FC92", "65C178B284D197CC"},
    {"5269F149D41BA0152497574D7F153125", "65C178B284D197CC", "EB44E415DA319824"},
};

TEST(Rc5Test, TwelveRoundsMatchThePublishedVectorsBothWays) {
  for (const Rc5Vector& v : kPublishedVectors) {
    const Rc5 rc5(HexBytes(v.key), 12);
    const std::string plain = HexBytes(v.plain);
    std::string out(8, '\0');
    rc5.EncryptBlock(reinterpret_cast<const uint8_t*>(plain.data()),
                     reinterpret_cast<uint8_t*>(out.data()));
    EXPECT_EQ(ToHex(out), ToHex(HexBytes(v.cipher))) << v.key;
    std::string back(8, '\0');
    // Decrypts the cipher's own output, so a wrong encryption shows in the check above and a wrong
    // inverse in the one below.
    rc5.DecryptBlock(reinterpret_cast<const uint8_t*>(out.data()),
                     reinterpret_cast<uint8_t*>(back.data()));
    EXPECT_EQ(ToHex(back), ToHex(plain)) << v.key;
  }
}

TEST(Rc5Test, SixteenRoundsDifferFromTwelveAndInvert) {
  const std::string key = HexBytes("915F4619BE41B2516355A50110A9CE91");
  // The second object leaves the round count to the constructor's default. Different output for
  // the same key and block shows that the count takes effect.
  const Rc5 twelve(key, 12), sixteen(key);
  const uint8_t plain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t a[8], b[8], back[8];
  twelve.EncryptBlock(plain, a);
  sixteen.EncryptBlock(plain, b);
  EXPECT_NE(0, memcmp(a, b, 8));
  sixteen.DecryptBlock(b, back);
  EXPECT_EQ(0, memcmp(plain, back, 8));
}

TEST(Rc5Test, KeysOfAnyLengthIncludingEmptyGiveAWorkingSchedule) {
  // No expected ciphertext is given for these lengths, so only the round trip is checked. The
  // lengths include a key shorter than one 32-bit word, and 5 and 255, which are no multiple of
  // four.
  for (const size_t length : {0u, 1u, 5u, 16u, 255u}) {
    const Rc5 rc5(std::string(length, '\x5A'));
    const uint8_t plain[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    uint8_t out[8], back[8];
    rc5.EncryptBlock(plain, out);
    rc5.DecryptBlock(out, back);
    EXPECT_EQ(0, memcmp(plain, back, 8)) << length;
  }
}

TEST(Rc5Test, ManyBlocksAtOnceDecryptLikeOneByOne) {
  // Seven blocks: one group of four decrypted together and three single ones, under both round
  // counts (the unrolled 16 and the general loop).
  for (const int rounds : {12, 16}) {
    const Rc5 rc5("channel key", rounds);
    uint8_t plain[7 * 8], sealed[7 * 8], together[7 * 8];
    // The cast wraps at 256: index 6 gives 223 and index 7 gives 260, stored as 4. As 37 is odd,
    // all 56 bytes differ, so blocks that were swapped or repeated would be noticed.
    for (size_t i = 0; i < sizeof plain; ++i) plain[i] = static_cast<uint8_t>(i * 37 + 1);
    for (size_t block = 0; block < 7; ++block)
      rc5.EncryptBlock(plain + 8 * block, sealed + 8 * block);
    // The blocks were sealed one by one without chaining, so DecryptBlocks must return the raw
    // blocks and leave any chaining to its caller.
    rc5.DecryptBlocks(sealed, together, 7);
    EXPECT_EQ(0, memcmp(plain, together, sizeof plain)) << rounds;
  }
}

}  // namespace
}  // namespace qvcom
