// TQVCrypt's codecs, ciphers and digests against libQVCrypt.so, with known-answer vectors from the
// algorithms' standards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/bindings/t_qv_crypt.h"
#include "crypt_test_bytes.h"
#include "framework/crypt_test_environment.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"

namespace {

using qvtest::FromHex;
using qvtest::Hex;

class CryptCodecsTest : public ::testing::Test {
 protected:
  qvtest::CryptTestEnvironment& env_ = qvtest::SharedCryptEnvironment();
  TQVCrypt crypt_{env_.module(), "QvSdk"};

  void SetSetting(const std::string& name, const std::string& value) {
    ASSERT_EQ(env_.registry().SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                       platform::RegValue::Sz(name, value)),
              platform::RegStatus::kOk);
  }
  void TearDown() override {
    for (const char* name : {"TextCodecKey", "DigestMd5Key"}) {
      (void)env_.registry().DeleteValue(platform::kHKeyLocalMachine, platform::kSettingsKey, name);
    }
  }
};

struct Rc4Vector {
  const char* key;
  std::string plain;
  const char* cipherHex;
};

TEST_F(CryptCodecsTest, Rc4KnownAnswers) {
  const Rc4Vector vectors[] = {
      // RFC 6229, 40-bit key 0x0102030405: the key stream of offset 0 (data of zero bytes).
      {"\x01\x02\x03\x04\x05", std::string(16, '\0'), "b2396305f03dc027ccc3524a0a1118a8"},
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
  };
  for (const Rc4Vector& v : vectors) {
    SCOPED_TRACE(v.key);
    EXPECT_EQ(Hex(crypt_.RC4_Bytes(v.plain, v.key)), v.cipherHex);
    EXPECT_EQ(crypt_.RC4_Bytes(FromHex(v.cipherHex), v.key), v.plain);
  }
  // The key ends at its first zero byte.
  EXPECT_EQ(crypt_.RC4_Bytes("Plaintext", std::string("Key\0junk", 8)),
            crypt_.RC4_Bytes("Plaintext", "Key"));
  EXPECT_THROW(crypt_.RC4_Bytes("data", ""), TException);
}

TEST_F(CryptCodecsTest, TextCodecIsRc4UnderTheSettingThenBase64) {
  const std::string text = "proxy password";
  EXPECT_EQ(crypt_.EncodeRC4Base64(text), Base64::Encode(crypt_.RC4_Bytes(text, "qzt417")));
  SetSetting("TextCodecKey", "other key");
  EXPECT_EQ(crypt_.EncodeRC4Base64(text), Base64::Encode(crypt_.RC4_Bytes(text, "other key")));
}

TEST_F(CryptCodecsTest, TextCodecPadsTheDecodedTextToTheBase64Length) {
  const std::string encoded = crypt_.EncodeRC4Base64("abcdef");
  ASSERT_EQ(encoded.size(), 8u);
  EXPECT_EQ(crypt_.DecodeRC4Base64(encoded), std::string("abcdef\0\0", 8));
  const std::string longer = crypt_.EncodeRC4Base64("a longer secret text");
  const std::string decoded = crypt_.DecodeRC4Base64(longer);
  EXPECT_EQ(decoded.size(), longer.size());
  EXPECT_EQ(decoded.substr(0, 20), "a longer secret text");
  EXPECT_EQ(decoded.find_first_not_of('\0', 20), std::string::npos);
  EXPECT_EQ(crypt_.EncodeRC4Base64(""), "");
  EXPECT_EQ(crypt_.DecodeRC4Base64(""), "");
}

TEST_F(CryptCodecsTest, DesKnownAnswers) {
  // Single DES, 64-bit CFB with a zero IV. With the key 0101010101010101, E(0) is
  // 8CA64DE9C1B123A7 and E(8000000000000000) is 95F8A5E5DD31D900 (the NBS/NIST DES tables), so a
  // first block of 0CA64DE9C1B123A7 enciphers to 8000000000000000 and a zero second block to
  // 95F8A5E5DD31D900.
  const std::string key = FromHex("0101010101010101");
  EXPECT_EQ(Hex(crypt_.EncryptDes(std::string(8, '\0'), key)), "8ca64de9c1b123a7");
  const std::string plain = FromHex("0ca64de9c1b123a70000000000000000");
  const std::string cipher = crypt_.EncryptDes(plain, key);
  EXPECT_EQ(Hex(cipher), "800000000000000095f8a5e5dd31d900");
  EXPECT_EQ(crypt_.DecryptDes(cipher, key), plain);
  // Any length: a partial block keeps its length.
  EXPECT_EQ(Hex(crypt_.EncryptDes(std::string(3, '\0'), key)), "8ca64d");
  // An empty key leaves the data alone; a key of another length is refused with the library's
  // text.
  EXPECT_EQ(crypt_.EncryptDes("plain", ""), "plain");
  try {
    crypt_.EncryptDes("plain", "short");
    FAIL() << "a 5-byte DES key was accepted";
  } catch (const TException& e) {
    EXPECT_NE(e.GetMessage().find("DES key"), std::string::npos) << e.GetMessage();
  }
}

TEST_F(CryptCodecsTest, DigestKnownAnswers) {
  // RFC 1321 and FIPS 180.
  EXPECT_EQ(crypt_.GetKYID("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(crypt_.GetKYID(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Hex(crypt_.SEDigest("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(crypt_.SEDigest("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Hex(crypt_.SEDigest(std::string("a\0b", 3))).size(), 40u);
}

struct HmacVector {
  std::string key;
  std::string data;
  const char* md5Hex;
  const char* sha1Hex;
};

TEST_F(CryptCodecsTest, HmacKnownAnswers) {
  // RFC 2202, test cases 2 and 1 (case 1's SHA-1 key is 20 bytes of 0x0b, its MD5 key 16).
  EXPECT_EQ(Hex(crypt_.SEHMAC_MD5("what do ya want for nothing?", "Jefe")),
            "750c783e6ab0b503eaa86e310a5db738");
  EXPECT_EQ(Hex(crypt_.SEHMAC_SHA1("what do ya want for nothing?", "Jefe")),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(Hex(crypt_.SEHMAC_MD5("Hi There", std::string(16, '\x0b'))),
            "9294727a3638bb1c13f48ef8158bfc9d");
  EXPECT_EQ(Hex(crypt_.SEHMAC_SHA1("Hi There", std::string(20, '\x0b'))),
            "b617318655057264e28bc0b6fb378c8ef146be00");
  // The key is a text: it ends at its first zero byte.
  EXPECT_EQ(crypt_.SEHMAC_MD5("data", std::string("Jefe\0tail", 9)),
            crypt_.SEHMAC_MD5("data", "Jefe"));
}

TEST_F(CryptCodecsTest, Md5IsBase64OfTheKeyedDigestUnderTheSetting) {
  EXPECT_EQ(crypt_.MD5(""), "");
  const std::string digest = crypt_.MD5("123456");
  EXPECT_EQ(digest.size(), 24u);
  EXPECT_EQ(digest, Base64::Encode(crypt_.SEHMAC_MD5("123456", "qzt40617253")));
  SetSetting("DigestMd5Key", "another");
  EXPECT_EQ(crypt_.MD5("123456"), Base64::Encode(crypt_.SEHMAC_MD5("123456", "another")));
}

TEST_F(CryptCodecsTest, SymmetricCipherKeepsTheLengthAndIsItsOwnInverse) {
  const std::string data = std::string("line one\r\n\0binary", 17);
  EXPECT_EQ(crypt_.SymkeyEncrypt(data, ""), data);
  EXPECT_EQ(crypt_.SymkeyDecrypt(data, ""), data);
  const std::string cipher = crypt_.SymkeyEncrypt(data, "log password");
  EXPECT_EQ(cipher.size(), data.size());
  EXPECT_NE(cipher, data);
  EXPECT_EQ(crypt_.SymkeyDecrypt(cipher, "log password"), data);
  EXPECT_EQ(crypt_.SymkeyEncrypt(cipher, "log password"), data);
  EXPECT_NE(crypt_.SymkeyEncrypt(data, "other password"), cipher);
  EXPECT_EQ(crypt_.SymkeyEncrypt("", "log password"), "");
}

}  // namespace
