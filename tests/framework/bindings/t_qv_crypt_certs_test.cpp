// TQVCrypt's certificate, key and signature operations over key stores made by the
// qvcrypt_keystore tool, and the checks of the library's results.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "framework/bindings/t_qv_crypt.h"
#include "crypt_test_bytes.h"
#include "framework/crypt_test_environment.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "framework/types/base64.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "installation/built_paths.h"

namespace {

using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

// The pin file gets this value for the tool and InitFse gets it for the library, so a store made
// by InsertNewKey opens only while both use the same text.
constexpr char kPin[] = "402715";
// The entry GetCertField reads its certificate from. The store is shared between tests, so
// TearDown clears it; a leftover would hide the missing-key error one test expects.
constexpr char kLoginCertificateKey[] = "SYS:USER:CERT";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns a raised TException into a comparable text. A call that returns normally gives "no
// exception", which matches none of the expected messages, so a missing exception fails the
// comparison. Other exception types pass through to gtest.
std::string Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "no exception";
}

class CryptCertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = env_.NewFolder("keys");
    std::ofstream(folder_ + "pin") << kPin << "\n";
  }

  void TearDown() override {
    // This also runs in tests that never opened a key, and a second time in the one that closes it
    // itself.
    crypt_.pFreeFSE();
    (void)env_.registry().DeleteValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                      "KeyStoreFolder");
    env_.store().ClearString(kLoginCertificateKey);
  }

  // Runs the key store tool; its output without the closing line feed.
  std::string Tool(const std::string& arguments) {
    // popen hands the command to a shell, so an option value with a space, such as 'CN=Wang
    // Wu,O=Corp,C=CN', needs its own quotes in the arguments.
    const std::string command = std::string(QV_QVCRYPT_KEYSTORE_TOOL) + " " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // pclose gives the wait status, which is 0 only for a normal exit with code 0. EXPECT is used
    // because ASSERT cannot return from a function with a result; the output is returned even
    // after a failure.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  // A key store made by the tool under kPin, inserted as the user's key.
  std::string InsertNewKey(const std::string& name, const std::string& options = "") {
    // The closing slash matters: tests append file names such as certificate.der directly to the
    // returned path.
    const std::string store = folder_ + name + "/";
    Tool("create " + store + " --pin-file " + folder_ + "pin --bits 1024 " + options);
    Insert(store);
    return store;
  }

  // ASSERT_EQ needs a void function, and it leaves only this helper: the calling test goes on
  // after a failed insertion.
  void Insert(const std::string& store) {
    ASSERT_EQ(env_.registry().SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                       platform::RegValue::Sz("KeyStoreFolder", store)),
              platform::RegStatus::kOk);
  }

  bool InitFse(const std::string& pin, std::string* error = nullptr) {
    // Zeroed first, so that error becomes an empty string when the library writes no text.
    char text[kQvCryptErrorTextSize] = {};
    const bool ok = crypt_.pInitFSE(1, pin.c_str(), text) != 0;
    if (error != nullptr) *error = text;
    return ok;
  }

  qvtest::CryptTestEnvironment& env_ = qvtest::SharedCryptEnvironment();
  // Initialised from env_, so it must stay declared after it.
  TQVCrypt crypt_{env_.module(), "QvSdk"};
  std::string folder_;
};

TEST_F(CryptCertsTest, SignAndVerifySignatureRoundTrip) {
  const std::string store = InsertNewKey("user");
  ASSERT_TRUE(InitFse(kPin));
  const QVString data("payment request");
  QVString signature;
  // On failure Sign puts the error text into signature, which is why it is streamed as the failure
  // message.
  ASSERT_TRUE(crypt_.Sign(data, signature)) << signature;
  // The store is made with --bits 1024, and 1024 / 8 = 128 bytes.
  ASSERT_EQ(signature.size(), 128u);

  const std::string keyHex = Tool("public-key " + store);  // upper-case hexadecimal
  // Sign gives raw bytes, while VerifySignature takes the signature as Base64 text.
  const std::string signatureText = Base64::Encode(signature);
  // The second check passes the same key through FromHex and Hex, which writes lower-case digits,
  // so both letter cases must be accepted.
  EXPECT_NO_THROW(crypt_.VerifySignature(keyHex, data, signatureText));
  EXPECT_NO_THROW(
      crypt_.VerifySignature(qvtest::Hex(qvtest::FromHex(keyHex)), data, signatureText));
  // A last single character of the key text is ignored.
  EXPECT_NO_THROW(crypt_.VerifySignature(keyHex + "F", data, signatureText));
  EXPECT_EQ(Message([&] { crypt_.VerifySignature(keyHex, "payment request!", signatureText); }),
            "QVCrypt: the signature is not valid");
  EXPECT_EQ(Message([&] { crypt_.VerifySignature("", data, signatureText); }),
            "QVCrypt: no verification key");
  // Twenty digits are valid hexadecimal for 10 bytes, so this reaches the check of the key itself
  // and not that of an empty key.
  EXPECT_EQ(Message([&] { crypt_.VerifySignature(keyHex.substr(0, 20), data, signatureText); }),
            "QVCrypt: the verification key is not a public key");

  crypt_.pFreeFSE();
  QVString refused;
  EXPECT_FALSE(crypt_.Sign(data, refused));
  EXPECT_EQ(refused, "QVCrypt: the key is not open: InitFSE with the PIN comes first");
}

TEST_F(CryptCertsTest, WrongPinIsRefused) {
  InsertNewKey("user");
  std::string error;
  EXPECT_FALSE(InitFse("000000", &error));
  EXPECT_EQ(error, "QVCrypt: the PIN is wrong");
  QVString signature;
  // A refused PIN must not leave the key usable for signing.
  EXPECT_FALSE(crypt_.Sign(QVString("data"), signature));
}

TEST_F(CryptCertsTest, PinChangeThroughTheBoundEntry) {
  InsertNewKey("user");
  char error[kQvCryptErrorTextSize] = {};
  // The refused change comes first: the next call succeeds with kPin as the old PIN, which shows
  // that the failure left the store's PIN as it was.
  EXPECT_EQ(crypt_.pChangeKeyPin("999999", "123123", error), 0);
  EXPECT_STREQ(error, "QVCrypt: the PIN is wrong");
  char none[kQvCryptErrorTextSize] = {};
  ASSERT_EQ(crypt_.pChangeKeyPin(kPin, "123123", none), 1) << none;
  EXPECT_EQ(none[0], '\0');
  // Both directions are checked, since a change that merely added a PIN would still accept the old
  // one. The tool's pin file keeps kPin and no longer matches this store.
  EXPECT_FALSE(InitFse(kPin));
  EXPECT_TRUE(InitFse("123123"));
}

TEST_F(CryptCertsTest, CertificateAndFieldsOfTheLoginCertificate) {
  const std::string store =
      InsertNewKey("user", "--subject 'CN=Wang Wu,O=Corp,C=CN' --bank-extension 'EXT'");
  // InitFse is not called in this test: reading the certificate needs no PIN.
  const std::string certificate = crypt_.ReadCert();
  EXPECT_EQ(certificate, ReadFile(store + "certificate.der"));

  // The fields come from the store's login certificate, not from the key.
  EXPECT_EQ(Message([&] { crypt_.GetCertField("subject", "CN"); }),
            "GDMGDMD01 key is not exist.key=SYS:USER:CERT");
  env_.store().SetString(kLoginCertificateKey, certificate);
  EXPECT_EQ(crypt_.GetCertField("subject", "CN"), "Wang Wu");
  // A known field without a value gives an empty text; only an unknown field name, as in "owner"
  // below, raises.
  EXPECT_EQ(crypt_.GetCertField("subject", "OU"), "");
  // X.509 counts versions from zero, so 2 stands for version 3.
  EXPECT_EQ(crypt_.GetCertField("version", ""), "2");
  EXPECT_EQ(crypt_.GetCertField("endDate", "year").size(), 4u);
  // The length is given because the value holds a zero byte: 4 bytes of QVBX, the bytes 0 and 3,
  // and 3 bytes of EXT make 9.
  EXPECT_EQ(Base64::Decode(crypt_.GetCertField("bankExtension", "")),
            std::string("QVBX\0\3EXT", 9));
  EXPECT_EQ(Message([&] { crypt_.GetCertField("owner", ""); }),
            "QVCrypt: unknown certificate field \"owner\"");

  const std::string other = folder_ + "other/";
  // Made through Tool and not InsertNewKey, so the first store stays inserted and the changed
  // subject can only come from the stored certificate.
  Tool("create " + other + " --pin-file " + folder_ + "pin --bits 1024 --subject CN=Other");
  env_.store().SetString(kLoginCertificateKey, ReadFile(other + "certificate.der"));
  EXPECT_EQ(crypt_.GetCertField("subject", "CN"), "Other");
  env_.store().SetString(kLoginCertificateKey, "");
  EXPECT_EQ(Message([&] { crypt_.GetCertField("version", ""); }), "QVCrypt: no certificate");

  const std::string key = crypt_.MyPublicKey(certificate);
  // DER: 0x30 opens a sequence, and 0x81 says that one length byte follows, the form for 128 to
  // 255 bytes of content.
  EXPECT_EQ(key.substr(0, 2), "\x30\x81");
  // Without a certificate argument the key comes from the inserted key's certificate. The login
  // certificate cannot supply it, being empty at this point.
  EXPECT_EQ(crypt_.MyPublicKey(""), key);
  EXPECT_EQ(Message([&] { crypt_.MyPublicKey("not a certificate"); }),
            "QVCrypt: the certificate is not readable");
}

TEST_F(CryptCertsTest, KeyNumberAndItsErrorBox) {
  auto ui = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped(ui);
  InsertNewKey("user", "--key-no 8800123");
  EXPECT_EQ(crypt_.GetKeyNo(true), "8800123");

  const std::string empty = env_.NewFolder("empty");
  Insert(empty);
  EXPECT_EQ(crypt_.GetKeyNo(false), "");
  // Covers both calls so far: neither the number found with true nor the failure with false may
  // open a box.
  EXPECT_TRUE(ui->MessageBoxes().empty());
  EXPECT_EQ(crypt_.GetKeyNo(true), "");
  // ASSERT, because the following lines index the first box.
  ASSERT_EQ(ui->MessageBoxes().size(), 1u);
  EXPECT_EQ(ui->MessageBoxes()[0].caption, "");
  EXPECT_EQ(ui->MessageBoxes()[0].text,
            "QVCrypt: no key is inserted (no key store in " + empty + ")");
  EXPECT_EQ(ui->MessageBoxes()[0].icon, platform::MessageBoxIcon::kError);

  // No key, or a key whose certificate has not come yet: an empty certificate.
  EXPECT_EQ(crypt_.ReadCert(), "");
  InsertNewKey("fresh", "--no-certificate");
  EXPECT_EQ(crypt_.ReadCert(), "");
  // The store was made without --key-no and without a certificate, yet it has a number of 16
  // characters.
  EXPECT_EQ(crypt_.GetKeyNo(false).size(), 16u);
}

// The library's results are examined: a refusal or a length outside the buffer is never taken
// for a value.
class CryptCheckedResultsTest : public CryptCertsTest {
 protected:
  void TearDown() override {
    // The base class goes first, while its module is in use. The binding to the double is a local
    // of the test body and is already destroyed when the module is freed.
    CryptCertsTest::TearDown();
    if (double_ != nullptr) platform::FreeModule(double_);
  }
  platform::ModuleHandle double_ = nullptr;
};

TEST_F(CryptCheckedResultsTest, RefusalsRaiseWhereAnEmptyResultCannotBeUsed) {
  ::unsetenv("QVCRYPT_DOUBLE_MISSING");
  double_ = platform::LoadModule("QvCryptDouble.dll");
  ASSERT_NE(double_, nullptr);
  TQVCrypt refusing(double_, "QvSdk");  // every entry answers 0 and writes nothing
  // Without this entry GetCertField would stop at the missing store key and never reach the
  // refusing library.
  env_.store().SetString(kLoginCertificateKey, "certificate");
  EXPECT_EQ(Message([&] { refusing.ReadCert(); }), "crypt double");
  EXPECT_EQ(Message([&] { refusing.GetCertField("version", ""); }), "crypt double");
  EXPECT_EQ(Message([&] { refusing.MyPublicKey("certificate"); }), "crypt double");
  // Well-formed hexadecimal and Base64 (AA== is one zero byte), so that the error comes from the
  // library and not from decoding the arguments.
  EXPECT_EQ(Message([&] { refusing.VerifySignature("00", "data", "AA=="); }), "crypt double");
  QVString signature;
  EXPECT_FALSE(refusing.Sign(QVString("data"), signature));
  EXPECT_EQ(signature, "crypt double");
  EXPECT_EQ(refusing.GetKeyNo(true), "");
}

// The replacement entries are plain function pointers, so their lambdas cannot capture and the
// count has to live outside the test.
int g_freed = 0;

TEST_F(CryptCheckedResultsTest, LengthsOutsideTheBufferAndEmptySignatures) {
  // Replaces the entry in this test's own binding, which ends with the fixture. The length is one
  // past the buffer while the result claims success, so only a range check can stop it.
  crypt_.pReadCert = [](char*, int32_t* length) -> int32_t {
    *length = kQvCryptCertOutSize + 1;
    return 1;
  };
  EXPECT_EQ(Message([&] { crypt_.ReadCert(); }),
            "ReadCert: the crypto library reported a length outside its buffer");
  crypt_.pMyPublicKey = [](char*, int32_t* length, const char*, int32_t*) -> int32_t {
    *length = -1;
    return 1;
  };
  EXPECT_EQ(Message([&] { crypt_.MyPublicKey("x"); }),
            "MyPublicKey: the crypto library reported a length outside its buffer");
  crypt_.pGetKeyNo = [](const char*, char*, int32_t* length, char*) -> int32_t {
    *length = kQvCryptKeyNoOutSize + 1;
    return 1;
  };
  // The same bad length does not raise here: GetKeyNo reports failure as an empty text.
  EXPECT_EQ(crypt_.GetKeyNo(false), "");

  // A success without a signature, and a failure that hands a buffer back anyway.
  static char buffer[4];
  g_freed = 0;
  crypt_.pFreeCryptBuffer = [](void* p) {
    if (p == buffer) ++g_freed;
  };
  crypt_.pSign = [](const char*, int32_t, char** signature, int32_t* length, char*) -> int32_t {
    *signature = buffer;
    *length = 0;
    return 1;
  };
  QVString signature;
  EXPECT_FALSE(crypt_.Sign(QVString("data"), signature));
  EXPECT_EQ(signature, "the crypto library gave an empty signature");
  crypt_.pSign = [](const char*, int32_t, char** signature, int32_t* length,
                    char* error) -> int32_t {
    *signature = buffer;
    *length = 4;
    std::snprintf(error, kQvCryptErrorTextSize, "refused");
    return 2;  // only exactly 1 is success
  };
  EXPECT_FALSE(crypt_.Sign(QVString("data"), signature));
  EXPECT_EQ(signature, "refused");
  // One release for each of the two Sign calls: a returned buffer must go back even when the
  // signature is empty or the result is a failure.
  EXPECT_EQ(g_freed, 2);
}

}  // namespace
