// Writing into the user's key through libQVCrypt.so: a renewed certificate (27), the three parts
// of a double-certificate key (36) and the question whether a key holds two (35), and the renewal
// mark (24). A delivery that does not fit the opened key changes nothing. The renewal request (8)
// that the bank renews the certificate by, and the key store tool's application of a new key.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <filesystem>
#include <string>

#include "key_store_fixture.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "stream_files.h"

namespace {

using qvcrypt_test::kPin;
using qvcrypt_test::ReadFile;

class KeyWritingTest : public qvcrypt_test::KeyStoreFixture {
 protected:
  int32_t WriteCert(const std::string& certificate) {
    return At<QvCryptWriteCertFn>(kQvCryptOrdWriteCert)(certificate.data(),
                                                        static_cast<int32_t>(certificate.size()));
  }

  int32_t WriteDoubleCert(const std::string& signing, const std::string& encryption,
                          const std::string& key, std::string* error = nullptr) {
    char text[kQvCryptErrorTextSize] = {};
    const int32_t result = At<QvCryptWriteDoubleCertFn>(kQvCryptOrdWriteDoubleCert)(
        signing.data(), static_cast<int32_t>(signing.size()), encryption.data(),
        static_cast<int32_t>(encryption.size()), key.data(), static_cast<int32_t>(key.size()),
        text);
    if (error != nullptr) *error = text;
    return result;
  }

  int32_t IsDoubleCertKey() { return At<QvCryptIsDoubleCertKeyFn>(kQvCryptOrdIsDoubleCertKey)(); }

  // The renewal request, empty when the entry fails (its output then empty too).
  std::string MakeRenewRequest() {
    char* request = reinterpret_cast<char*>(1);
    int32_t length = 5;
    const int32_t result =
        At<QvCryptMakeRenewRequestFn>(kQvCryptOrdMakeRenewRequest)(&request, &length);
    std::string bytes;
    if (result == 1 && request != nullptr) {
      bytes.assign(request, static_cast<size_t>(length));
      At<QvCryptFreeBufferFn>(kQvCryptOrdFreeBuffer)(request);
    } else {
      EXPECT_EQ(request, nullptr);
      EXPECT_EQ(length, 0);
    }
    return bytes;
  }
};

using RequestPtr = std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)>;
using CertificatePtr = std::unique_ptr<X509, decltype(&X509_free)>;

// A request that is signed by the key it names.
RequestPtr SelfSignedRequest(const std::string& der, bool pem) {
  BIO* bio = BIO_new_mem_buf(der.data(), static_cast<int>(der.size()));
  X509_REQ* request =
      pem ? PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr) : d2i_X509_REQ_bio(bio, nullptr);
  BIO_free(bio);
  EXPECT_NE(request, nullptr);
  if (request != nullptr) EXPECT_EQ(X509_REQ_verify(request, X509_REQ_get0_pubkey(request)), 1);
  return RequestPtr(request, X509_REQ_free);
}

CertificatePtr Certificate(const std::string& der) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  return CertificatePtr(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())), X509_free);
}

TEST_F(KeyWritingTest, RenewalRequestOfTheOpenedKeyUnderItsCertificatesSubject) {
  const std::string folder = MakeStore("user", "--subject 'CN=Li Si,O=Corp,C=CN'");
  Insert(folder);
  EXPECT_EQ(MakeRenewRequest(), "");
  EXPECT_EQ(LastError(), "QVCrypt: the key is not open: InitFSE with the PIN comes first");
  ASSERT_EQ(InitFse(kPin), 1);
  const RequestPtr request = SelfSignedRequest(MakeRenewRequest(), false);
  ASSERT_NE(request, nullptr) << LastError();
  const CertificatePtr certificate = Certificate(ReadFile(folder + "certificate.der"));
  EXPECT_EQ(EVP_PKEY_eq(X509_REQ_get0_pubkey(request.get()), X509_get0_pubkey(certificate.get())),
            1);
  EXPECT_EQ(X509_NAME_cmp(X509_REQ_get_subject_name(request.get()),
                          X509_get_subject_name(certificate.get())),
            0);

  // A key whose certificate the bank has not delivered has none to renew.
  const std::string fresh = MakeStore("fresh", "--no-certificate --key-no KEY0099");
  Insert(fresh);
  ASSERT_EQ(InitFse(kPin), 1);
  EXPECT_EQ(MakeRenewRequest(), "");
  EXPECT_EQ(LastError(), "QVCrypt: the key holds no certificate to renew");
  // Its application, as the key store tool writes it: the key's own, signed by it.
  const RequestPtr application =
      SelfSignedRequest(Tool("request " + fresh + " --pin-file " + root_ + "pin"), true);
  ASSERT_NE(application, nullptr);
  char* cn = X509_NAME_oneline(X509_REQ_get_subject_name(application.get()), nullptr, 0);
  EXPECT_EQ(std::string(cn), "/C=CN/O=QvSdk Test/CN=KEY0099");
  OPENSSL_free(cn);
}

TEST_F(KeyWritingTest, RenewedCertificateReplacesTheOldOneOnlyWhenItFitsTheOpenedKey) {
  const std::string folder = MakeStore("user", "--subject 'CN=Old,C=CN'");
  Insert(folder);
  const std::string old = ReadFile(folder + "certificate.der");
  ASSERT_EQ(InitFse(kPin), 1);

  // A certificate of another key, and bytes that are no certificate.
  const std::string other = MakeStore("other");
  EXPECT_EQ(WriteCert(ReadFile(other + "certificate.der")), 0);
  EXPECT_EQ(LastError(), "QVCrypt: the certificate does not belong to the opened key");
  EXPECT_EQ(WriteCert("garbage"), 0);
  EXPECT_EQ(WriteCert(""), 0);
  EXPECT_EQ(ReadFile(folder + "certificate.der"), old);

  // A certificate of the opened key, given as PEM, is kept as DER.
  const std::string pem = "-----BEGIN CERTIFICATE-----\n" + qvcrypt_test::ToBase64(old) +
                          "\n-----END CERTIFICATE-----\n";
  std::filesystem::remove(folder + "certificate.der");
  EXPECT_EQ(WriteCert(pem), 1) << LastError();
  EXPECT_EQ(ReadFile(folder + "certificate.der"), old);

  Insert(root_ + "empty/");
  At<QvCryptFreeFseFn>(kQvCryptOrdFreeFse)();
  EXPECT_EQ(WriteCert(old), 0);
  EXPECT_NE(LastError().find("no key is inserted"), std::string::npos);
}

TEST_F(KeyWritingTest, DoubleCertificateKey) {
  const std::string single = MakeStore("single");
  const std::string dual = MakeStore("dual", "--double-cert");
  const std::string encryption = ReadFile(MakeStore("enc") + "certificate.der");
  const std::string secret = std::string("enveloped encryption key\0bytes", 30);

  Insert(single);
  EXPECT_EQ(IsDoubleCertKey(), 0);
  std::string error;
  EXPECT_EQ(WriteDoubleCert(ReadFile(single + "certificate.der"), encryption, secret, &error), 0);
  EXPECT_EQ(error, "QVCrypt: the key holds one certificate only");
  Insert(root_ + "none/");
  EXPECT_EQ(IsDoubleCertKey(), 0);

  Insert(dual);
  EXPECT_EQ(IsDoubleCertKey(), 1);
  ASSERT_EQ(InitFse(kPin), 1);
  const std::string signing = ReadFile(dual + "certificate.der");
  EXPECT_EQ(WriteDoubleCert(encryption, encryption, secret, &error), 0);
  EXPECT_EQ(error, "QVCrypt: the certificate does not belong to the opened key");
  EXPECT_EQ(WriteDoubleCert(signing, "junk", secret, &error), 0);
  EXPECT_EQ(WriteDoubleCert(signing, encryption, "", &error), 0);
  EXPECT_EQ(error, "QVCrypt: no encryption key");
  EXPECT_FALSE(std::filesystem::exists(dual + "encryption_certificate.der"));

  ASSERT_EQ(WriteDoubleCert(signing, encryption, secret, &error), 1) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadFile(dual + "certificate.der"), signing);
  EXPECT_EQ(ReadFile(dual + "encryption_certificate.der"), encryption);
  // The encryption key is kept sealed and private to its owner.
  const std::string sealed = ReadFile(dual + "encryption_key.qvcs");
  EXPECT_EQ(sealed.find("enveloped"), std::string::npos);
  EXPECT_EQ(
      qvcrypt::LoadStreamFile(dual + "encryption_key.qvcs", qvcrypt::InstallationStreamKey(false)),
      secret);
  EXPECT_EQ(std::filesystem::status(dual + "encryption_key.qvcs").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(KeyWritingTest, RenewalMarkIsKeptInTheKeyDescription) {
  const std::string folder = MakeStore("user", "--key-no MARK1 --key-type 3");
  Insert(folder);
  auto mark = At<QvCryptMarkCertRenewalFn>(kQvCryptOrdMarkCertRenewal);
  ASSERT_EQ(mark(1), 1) << LastError();
  EXPECT_EQ(ReadFile(folder + "key.info"),
            "KeyNo=MARK1\nKeyType=3\nKeyLanguage=chn\nCertRenewed=1\n");
  EXPECT_EQ(At<QvCryptGetKeyTypeFn>(kQvCryptOrdGetKeyType)(), 3) << "the key stays readable";
  ASSERT_EQ(mark(0), 1);
  EXPECT_EQ(ReadFile(folder + "key.info"), "KeyNo=MARK1\nKeyType=3\nKeyLanguage=chn\n");
  Insert(root_ + "none/");
  EXPECT_EQ(mark(1), 0);
}

}  // namespace
