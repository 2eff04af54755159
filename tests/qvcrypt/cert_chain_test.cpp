// The bank host's certificate chain in libQVCrypt.so: the trust check against the configured bank
// roots (never trusting anything without them), the chain it keeps, its identifier and number,
// and its removal. Chains are made by the qvcrypt_keystore tool: a test root, an intermediate
// authority and host certificates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "key_store_fixture.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace {

using qvcrypt_test::ReadFile;

// Gives each test a fresh set of certificates and thin wrappers that look up the library's
// functions by ordinal. No roots are configured at the start; a test that needs trust has to call
// WriteRoots first.
class CertChainTest : public qvcrypt_test::KeyStoreFixture {
 protected:
  // The order matters, as each certificate is signed by the store made before it: root, then
  // intermediate, then host.
  void SetUp() override {
    KeyStoreFixture::SetUp();
    const std::string pin = " --issuer-pin-file " + root_ + "pin";
    root_ca_ = MakeStore("root", "--ca --subject 'CN=Bank Root,O=Test Bank,C=CN'");
    intermediate_ = MakeStore("intermediate",
                              "--ca --subject 'CN=Bank Hosts,O=Test Bank,C=CN' "
                              "--issuer " +
                                  root_ca_ + pin);
    host_ = MakeStore(
        "host", "--subject 'CN=host1.bank.test,O=Test Bank,C=CN' --issuer " + intermediate_ + pin);
    // The chain starts with the host's certificate, followed by its issuer, as DER back to back.
    // The root is left out, because trust in it must come from the configured file.
    chain_ = Cert(host_) + Cert(intermediate_);
    roots_ = root_ + "inst/Bin/BankRoots.pem";
  }

  static std::string Cert(const std::string& store) { return ReadFile(store + "certificate.der"); }

  // Wraps the base64 text at 64 characters: 100 characters give a line of 64 and one of 36.
  static std::string Pem(const std::string& der) {
    const std::string base64 = qvcrypt_test::ToBase64(der);
    std::string text = "-----BEGIN CERTIFICATE-----\n";
    for (size_t i = 0; i < base64.size(); i += 64) text += base64.substr(i, 64) + "\n";
    return text + "-----END CERTIFICATE-----\n";
  }

  // Replaces the whole file. The stream is a temporary, so the content is written and closed
  // before the next Verify reads it.
  void WriteRoots(const std::string& content) {
    std::ofstream(roots_, std::ios::binary) << content;
  }

  int32_t Verify(const std::string& chain) {
    return At<QvCryptVerifyCertChainFn>(kQvCryptOrdVerifyCertChain)(
        chain.data(), static_cast<int32_t>(chain.size()));
  }

  std::string ChainId() {
    char out[kQvCryptChainIdOutSize];
    // The filler makes an untouched buffer visible: an empty identifier is seen only if the
    // library wrote the terminator itself.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(At<QvCryptGetCertChainIdFn>(kQvCryptOrdGetCertChainId)("host1.bank.test", out), 1)
        << LastError();
    return out;
  }

  // The stored chain of a number; "!" and the error text on refusal.
  std::string StoredChain(int32_t number) {
    // Start values that differ from the expected ones for the length, so a refusal has to set it
    // to 0 itself.
    char* chain = nullptr;
    int32_t length = -1;
    if (!At<QvCryptGetCertChainFn>(kQvCryptOrdGetCertChain)(number, &chain, &length)) {
      EXPECT_EQ(chain, nullptr);
      EXPECT_EQ(length, 0);
      return "!" + LastError();
    }
    std::string bytes(chain, static_cast<size_t>(length));
    // The buffer belongs to the library and goes back to its own free function, after the bytes
    // were copied.
    At<QvCryptFreeBufferFn>(kQvCryptOrdFreeBuffer)(chain);
    return bytes;
  }

  // Reads the first four characters of the identifier as a little-endian number: "1a2b" is 31 61
  // 32 62 in hex and gives 0x62326131. The identifier needs at least four characters.
  static int32_t NumberOf(const std::string& id) {
    uint32_t number = 0;
    for (size_t i = 0; i < 4; ++i) number |= static_cast<uint32_t>(id[i] & 0xFF) << (8 * i);
    return static_cast<int32_t>(number);
  }

  std::string root_ca_, intermediate_, host_, chain_, roots_;
};

TEST_F(CertChainTest, NothingIsTrustedWithoutConfiguredBankRoots) {
  EXPECT_EQ(Verify(chain_), 0);
  EXPECT_NE(LastError().find("no bank root certificate is configured (setting "
                             "BankRootCertificates)"),
            std::string::npos)
      << LastError();
  // A self-signed host certificate is no root of the bank either.
  WriteRoots(Pem(Cert(root_ca_)));
  EXPECT_EQ(Verify(Cert(root_ca_)), 1) << "the configured root itself";
  // It bears the same host name as the genuine certificate, so the name alone must not win trust.
  const std::string selfSigned = MakeStore("rogue", "--subject 'CN=host1.bank.test,C=CN'");
  EXPECT_EQ(Verify(Cert(selfSigned)), 0);
  EXPECT_NE(LastError().find("the host's certificate chain is not trusted"), std::string::npos);
  // A file without certificates configures nothing.
  WriteRoots("no certificates here");
  EXPECT_EQ(Verify(chain_), 0);
}

TEST_F(CertChainTest, ChainThroughAnIntermediateToAConfiguredRoot) {
  // Placed ahead of the right root in both files, so a reader that stopped at the first
  // certificate would fail.
  const std::string otherRoot = MakeStore("other-root", "--ca --subject 'CN=Other Root,C=CN'");
  // Roots as PEM with two certificates, and as DER certificates one after another; a relative
  // setting lies below the installation folder.
  for (const std::string& roots :
       {Pem(Cert(otherRoot)) + Pem(Cert(root_ca_)), Cert(otherRoot) + Cert(root_ca_)}) {
    // Both formats go into the same file name, so the format has to be told from the content.
    WriteRoots(roots);
    EXPECT_EQ(Verify(chain_), 1) << LastError();
  }
  SetSetting("BankRootCertificates", roots_);
  EXPECT_EQ(Verify(chain_), 1) << "an absolute path";

  struct Case {
    const char* what;
    std::string chain;
    const char* error;
  };
  const std::string stranger = MakeStore("stranger", "--ca --subject 'CN=Stranger,C=CN'");
  // Cutting 10 bytes off the end damages only the second certificate, which is why the error names
  // number 2. Garbage fails at number 1.
  const Case refused[] = {
      {"the intermediate missing", Cert(host_), "not trusted"},
      {"a root that is not configured", Cert(stranger), "not trusted"},
      {"a cut chain", chain_.substr(0, chain_.size() - 10), "certificate 2 of the chain"},
      {"garbage", "garbage", "certificate 1 of the chain"},
      {"nothing", "", "the certificate chain is empty"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Verify(c.chain), 0) << c.what;
    EXPECT_NE(LastError().find(c.error), std::string::npos) << c.what << ": " << LastError();
  }
  // A null chain with a positive length and a valid pointer with a negative length are both
  // refused.
  EXPECT_EQ(At<QvCryptVerifyCertChainFn>(kQvCryptOrdVerifyCertChain)(nullptr, 5), 0);
  EXPECT_EQ(At<QvCryptVerifyCertChainFn>(kQvCryptOrdVerifyCertChain)(chain_.data(), -1), 0);
}

TEST_F(CertChainTest, TrustedChainIsKeptUnderItsIdentifierUntilCleared) {
  EXPECT_EQ(ChainId(), "") << "no chain stored yet";
  EXPECT_NE(StoredChain(0).find("no certificate chain is stored"), std::string::npos);

  WriteRoots(Pem(Cert(root_ca_)));
  ASSERT_EQ(Verify(chain_), 1) << LastError();
  EXPECT_EQ(ReadFile(root_ + "inst/SysData/QVCertChain.der"), chain_);
  const std::string id = ChainId();
  ASSERT_EQ(id.size(), 8u);
  // The identifier is the first 8 hex digits of the SHA-256 over the whole chain, so it changes
  // with any certificate in it.
  EXPECT_EQ(id, qvcrypt_test::Sha256Hex(chain_).substr(0, 8));
  EXPECT_EQ(StoredChain(NumberOf(id)), chain_);
  // A number that does not match the stored chain is refused rather than answered with the chain
  // at hand.
  EXPECT_NE(StoredChain(NumberOf(id) + 1).find("has another number"), std::string::npos);

  // A refused chain leaves the stored one alone.
  EXPECT_EQ(Verify(Cert(host_)), 0);
  EXPECT_EQ(ChainId(), id);

  At<QvCryptClearCertChainFn>(kQvCryptOrdClearCertChain)();
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(ChainId(), "");
  // A refusal starts with "!", a DER certificate with the byte 0x30, so differing first bytes show
  // that the old number no longer yields the chain.
  EXPECT_NE(StoredChain(NumberOf(id))[0], chain_[0]);
  At<QvCryptClearCertChainFn>(kQvCryptOrdClearCertChain)();
  EXPECT_EQ(LastError(), "") << "clearing nothing is no failure";

  char out[kQvCryptChainIdOutSize];
  EXPECT_EQ(At<QvCryptGetCertChainIdFn>(kQvCryptOrdGetCertChainId)(nullptr, out), 0);
}

}  // namespace
