// The user's certificate key of libQVCrypt.so: key stores made by the qvcrypt_keystore tool, read
// and used through the built module's ordinals (certificate, fields, key number, PIN, signatures).
#include "key_store.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "crypto_context.h"
#include "key_store_fixture.h"
#include "openssl_owners.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace {

using qvcrypt_test::FromBase64;
using qvcrypt_test::FromHex;
using qvcrypt_test::kPin;
using qvcrypt_test::ReadFile;

class KeyStoreTest : public qvcrypt_test::KeyStoreFixture {};

TEST_F(KeyStoreTest, SignAndVerifyRoundTrip) {
  const std::string folder = MakeStore("user", "--bits 2048");
  Insert(folder);
  ASSERT_EQ(InitFse(kPin), 1) << LastError();
  const std::string data("request\0with a zero byte", 24);
  const std::string signature = Sign(data);
  ASSERT_EQ(signature.size(), 256u);

  // The verification key in each of its forms: the tool's SubjectPublicKeyInfo, the certificate's
  // RSAPublicKey bits, the certificate itself.
  const std::string spki = FromHex(Tool("public-key " + folder));
  const std::string certificate = ReadFile(folder + "certificate.der");
  for (const std::string& key : {spki, PublicKey(certificate), certificate}) {
    EXPECT_EQ(Verify(key, data, signature), 1) << LastError();
  }
  std::string error;
  EXPECT_EQ(Verify(spki, data.substr(1), signature, &error), 0);
  EXPECT_EQ(error, "QVCrypt: the signature is not valid");
  std::string damaged = signature;
  damaged[10] ^= 1;
  EXPECT_EQ(Verify(spki, data, damaged), 0);
  EXPECT_EQ(Verify("not a key", data, signature, &error), 0);
  EXPECT_EQ(error, "QVCrypt: the verification key is not a public key");
  EXPECT_EQ(Verify(spki, data, "", &error), 0);

  // The tool's signature (a demonstration's bank signature) checks too.
  std::ofstream(root_ + "data") << "signed by the tool";
  const std::string toolSignature =
      Tool("sign " + folder + " --pin-file " + root_ + "pin " + root_ + "data");
  EXPECT_EQ(Verify(spki, "signed by the tool", FromBase64(toolSignature)), 1) << LastError();
}

TEST_F(KeyStoreTest, BankSignaturesOverSha1AreAccepted) {
  const std::string folder = MakeStore("bank");
  const qvcrypt::PkeyPtr key = qvcrypt::KeyStore(folder).OpenPrivateKey(kPin);
  qvcrypt::MdCtxPtr ctx(EVP_MD_CTX_new());
  ASSERT_EQ(EVP_DigestSignInit_ex(ctx.get(), nullptr, "SHA1", qvcrypt::CryptoAlgorithms().context,
                                  nullptr, key.get(), nullptr),
            1);
  const std::string data = "bank reply";
  size_t size = 0;
  ASSERT_EQ(EVP_DigestSign(ctx.get(), nullptr, &size,
                           reinterpret_cast<const unsigned char*>(data.data()), data.size()),
            1);
  std::string signature(size, '\0');
  ASSERT_EQ(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(data.data()), data.size()),
            1);
  EXPECT_EQ(Verify(ReadFile(folder + "certificate.der"), data, signature), 1) << LastError();
}

TEST_F(KeyStoreTest, WrongPinIsRefusedAndNothingSigns) {
  Insert(MakeStore("user"));
  std::string error;
  EXPECT_EQ(InitFse("000000", &error), 0);
  EXPECT_EQ(error, "QVCrypt: the PIN is wrong");
  EXPECT_EQ(LastError(), error);
  EXPECT_EQ(Sign("data", &error), "");
  EXPECT_EQ(error, "QVCrypt: the key is not open: InitFSE with the PIN comes first");

  // A wrong PIN also closes a key that an earlier opening left open.
  ASSERT_EQ(InitFse(kPin), 1);
  EXPECT_EQ(InitFse("", &error), 0);
  EXPECT_EQ(error, "QVCrypt: the PIN is empty");
  EXPECT_EQ(Sign("data"), "");

  int status = 0;
  std::ofstream(root_ + "data") << "x";
  Tool("sign " + root_ + "user --pin-file " + root_ + "wrong-pin " + root_ + "data", &status);
  EXPECT_NE(status, 0);
}

TEST_F(KeyStoreTest, OpenedKeyIsSharedWithThreadsOfTheLoginStateAndClosedByFreeFse) {
  Insert(MakeStore("user"));
  ASSERT_EQ(InitFse(kPin), 1);
  const uint32_t mainId = static_cast<uint32_t>(::gettid());
  std::string shared, alone;
  std::thread([&] {
    char error[kQvCryptThreadErrorSize] = {};
    ASSERT_EQ(At<QvCryptInitThreadDataFn>(kQvCryptOrdInitCryptThreadData)(mainId, error), 1);
    shared = Sign("from a session thread");
  }).join();
  std::thread([&] { alone = Sign("from a thread of its own"); }).join();
  EXPECT_FALSE(shared.empty());
  EXPECT_TRUE(alone.empty());
  At<QvCryptFreeFseFn>(kQvCryptOrdFreeFse)();
  EXPECT_EQ(Sign("after FreeFSE"), "");
  // A login without certificate opens nothing and succeeds.
  char error[kQvCryptErrorTextSize] = {};
  EXPECT_EQ(At<QvCryptInitFseFn>(kQvCryptOrdInitFse)(0, "", error), 1);
  EXPECT_EQ(Sign("password login"), "");
}

TEST_F(KeyStoreTest, CertificateAndItsFields) {
  // "张三" in UTF-8 on the command line; the fields give the active code page's text (936).
  const std::string folder = MakeStore(
      "user",
      "--subject 'CN=\xE5\xBC\xA0\xE4\xB8\x89,OU=Finance,OU=Payments,O=Test Corp,L=Shenzhen,"
      "ST=GD,C=CN' --days 30 --bank-extension 'BANK-EXT-1'");
  Insert(folder);
  int32_t ok = 0;
  const std::string certificate = ReadCert(&ok);
  ASSERT_EQ(ok, 1) << LastError();
  EXPECT_EQ(certificate, ReadFile(folder + "certificate.der"));

  struct Row {
    const char* field;
    const char* part;
    std::string expected;
  };
  const Row rows[] = {
      {"version", "", "2"},
      {"subject", "CN", "\xD5\xC5\xC8\xFD"},
      {"subject", "OU", "Finance,Payments"},
      {"subject", "O", "Test Corp"},
      {"subject", "L", "Shenzhen"},
      {"subject", "ST", "GD"},
      {"subject", "C", "CN"},
      {"subject", "E", ""},
      {"issuer", "O", "Test Corp"},
      {"subject", "",
       "CN=\xD5\xC5\xC8\xFD,OU=Finance,OU=Payments,O=Test Corp,L=Shenzhen,ST=GD,C=CN"},
      {"bankExtension", "", "UVZCWAAKQkFOSy1FWFQtMQ=="},  // "QVBX", 0, 10, "BANK-EXT-1"
      {"subject", "XX", "!QVCrypt: unknown part \"XX\" of a name"},
      {"version", "year", "!QVCrypt: the field version has no part \"year\""},
      {"beginDate", "week", "!QVCrypt: unknown part \"week\" of a date"},
      {"owner", "", "!QVCrypt: unknown certificate field \"owner\""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Field(certificate, row.field, row.part), row.expected)
        << row.field << "." << row.part;
  }

  const std::string serial = Field(certificate, "serialNumber", "");
  EXPECT_EQ(serial.size(), 16u);
  const std::string begin = Field(certificate, "beginDate", "");
  ASSERT_EQ(begin.size(), 19u);
  EXPECT_EQ(begin.substr(0, 4), Field(certificate, "beginDate", "year"));
  EXPECT_EQ(begin.substr(5, 2), Field(certificate, "beginDate", "month"));
  EXPECT_EQ(begin.substr(8, 2), Field(certificate, "beginDate", "day"));
  EXPECT_EQ(begin.substr(17, 2), Field(certificate, "beginDate", "second"));
  EXPECT_NE(Field(certificate, "endDate", ""), begin);

  // The public key: RSAPublicKey DER, the same bytes as the field; an empty input means the
  // inserted key's certificate; PEM is read as well as DER.
  const std::string key = PublicKey(certificate);
  EXPECT_EQ(key.substr(0, 2), "\x30\x81");  // 1024 bits
  EXPECT_EQ(Field(certificate, "publicKey", ""), key);
  EXPECT_EQ(PublicKey(""), key);
  EXPECT_EQ(PublicKey("junk"), "!QVCrypt: the certificate is not readable");
  EXPECT_EQ(Field("", "version", ""), "!QVCrypt: no certificate");
}

TEST_F(KeyStoreTest, KeyNumberTypeAndLanguage) {
  Insert(MakeStore("user", "--key-no QV1234567890 --key-type 7 --language eng"));
  char keyNo[kQvCryptKeyNoOutSize];
  std::memset(keyNo, 'x', sizeof keyNo);
  int32_t length = 0;
  char error[kQvCryptKeyNoErrorSize] = {};
  ASSERT_EQ(At<QvCryptGetKeyNoFn>(kQvCryptOrdGetKeyNo)("", keyNo, &length, error), 1);
  EXPECT_EQ(std::string(keyNo, static_cast<size_t>(length)), "QV1234567890");
  EXPECT_EQ(keyNo[length], '\0');
  EXPECT_EQ(error[0], '\0');
  EXPECT_EQ(At<QvCryptGetKeyTypeFn>(kQvCryptOrdGetKeyType)(), 7);
  char language[kQvCryptKeyLanguageOutSize] = {};
  ASSERT_EQ(At<QvCryptGetKeyLanguageFn>(kQvCryptOrdGetKeyLanguage)(language), 1);
  EXPECT_STREQ(language, "eng");
}

TEST_F(KeyStoreTest, NoKeyInsertedAndAKeyWithoutCertificate) {
  Insert(root_ + "empty/");
  char keyNo[kQvCryptKeyNoOutSize] = {};
  int32_t length = 0;
  char error[kQvCryptKeyNoErrorSize] = {};
  EXPECT_EQ(At<QvCryptGetKeyNoFn>(kQvCryptOrdGetKeyNo)("", keyNo, &length, error), 0);
  EXPECT_EQ(std::string(error),
            "QVCrypt: no key is inserted (no key store in " + root_ + "empty/)");
  EXPECT_EQ(At<QvCryptGetKeyTypeFn>(kQvCryptOrdGetKeyType)(), 0);
  int32_t ok = 0;
  EXPECT_EQ(ReadCert(&ok), "");
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(InitFse(kPin), 0);

  Insert(MakeStore("fresh", "--no-certificate --key-no FRESH1"));
  EXPECT_EQ(ReadCert(&ok), "");
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(PublicKey(""), "!QVCrypt: the key holds no certificate");
  EXPECT_EQ(InitFse(kPin), 1);
  EXPECT_FALSE(Sign("data").empty());
}

TEST_F(KeyStoreTest, DamagedKeysAreRefused) {
  const std::string user = MakeStore("user");
  const std::string other = MakeStore("other");
  // A certificate of another key.
  std::filesystem::copy_file(other + "certificate.der", user + "certificate.der",
                             std::filesystem::copy_options::overwrite_existing);
  Insert(user);
  std::string error;
  EXPECT_EQ(InitFse(kPin, &error), 0);
  EXPECT_EQ(error, "QVCrypt: the key's certificate does not belong to its private key");
  // A certificate file that holds no certificate.
  std::ofstream(user + "certificate.der") << "garbage";
  int32_t ok = 1;
  EXPECT_EQ(ReadCert(&ok), "");
  EXPECT_EQ(ok, 0);
  EXPECT_NE(LastError().find("the certificate is not readable"), std::string::npos);
}

TEST_F(KeyStoreTest, PinChange) {
  const std::string folder = MakeStore("user");
  Insert(folder);
  auto change = At<QvCryptChangeKeyPinFn>(kQvCryptOrdChangeKeyPin);
  char error[kQvCryptErrorTextSize] = {};
  EXPECT_EQ(change("111111", "222222", error), 0);
  EXPECT_STREQ(error, "QVCrypt: the PIN is wrong");
  EXPECT_EQ(change(kPin, "", error), 0);
  EXPECT_STREQ(error, "QVCrypt: the new PIN is empty");
  EXPECT_EQ(change(kPin, std::string(65, '1').c_str(), error), 0);
  EXPECT_STREQ(error, "QVCrypt: the new PIN is longer than 64 characters");
  EXPECT_EQ(InitFse(kPin), 1);

  std::memset(error, 0, sizeof error);
  ASSERT_EQ(change(kPin, "new pin 7", error), 1) << error;
  EXPECT_EQ(error[0], '\0');
  EXPECT_EQ(InitFse(kPin), 0);
  EXPECT_EQ(InitFse("new pin 7"), 1);
  EXPECT_FALSE(Sign("data").empty());
  // The key stays private to its owner.
  EXPECT_EQ(std::filesystem::status(folder + "private_key.pem").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ReadFile(folder + "private_key.pem").rfind("-----BEGIN ENCRYPTED PRIVATE KEY-----", 0),
            0u);
}

TEST_F(KeyStoreTest, ToolSignsWithATestAuthority) {
  const std::string ca = MakeStore("ca", "--ca --subject 'CN=Test Root,O=Test Bank,C=CN'");
  const std::string user = MakeStore("user", "--issuer " + ca + " --issuer-pin-file " + root_ +
                                                 "pin --subject 'CN=Li Si,O=Corp,C=CN'");
  const std::string certificate = ReadFile(user + "certificate.der");
  EXPECT_EQ(Field(certificate, "issuer", "CN"), "Test Root");
  EXPECT_EQ(Field(certificate, "subject", "CN"), "Li Si");
  const qvcrypt::X509Ptr parsed = [&] {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(certificate.data());
    return qvcrypt::X509Ptr(d2i_X509(nullptr, &p, static_cast<long>(certificate.size())));
  }();
  const qvcrypt::PkeyPtr caKey = qvcrypt::KeyStore(ca).OpenPrivateKey(kPin);
  EXPECT_EQ(X509_verify(parsed.get(), caKey.get()), 1);

  int status = 0;
  Tool("create " + user + " --pin-file " + root_ + "pin --bits 1024", &status);
  EXPECT_NE(status, 0) << "a folder that holds a key is not overwritten";
}

TEST_F(KeyStoreTest, ToolGivesAServerItsAddressesAndPrintsCertificatesInPem) {
  const std::string server = MakeStore("server",
                                       "--subject 'CN=127.0.0.1,O=Test Bank,C=CN' "
                                       "--alt-name 'IP:127.0.0.1,DNS:localhost'");
  const std::string pem = Tool("certificate " + server);
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  const qvcrypt::X509Ptr parsed(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
  BIO_free(bio);
  ASSERT_TRUE(parsed) << pem;
  EXPECT_EQ(X509_check_ip_asc(parsed.get(), "127.0.0.1", 0), 1);
  EXPECT_EQ(X509_check_host(parsed.get(), "localhost", 0, 0, nullptr), 1);
  EXPECT_NE(X509_check_ip_asc(parsed.get(), "127.0.0.2", 0), 1);
  unsigned char* der = nullptr;
  const int length = i2d_X509(parsed.get(), &der);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(der), static_cast<size_t>(length)),
            ReadFile(server + "certificate.der"));
  OPENSSL_free(der);
}

}  // namespace
