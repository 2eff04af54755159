/*
 * Checks loading of RSA public keys, encryption and signature checks with them, and the
 * certificate chain built on top. One generated key pair serves a whole suite: the holder gets its
 * public half, while the test side decrypts or signs with the private half. The failure cases also
 * pin what stays behind, such as an untouched output string or an unchanged chain.
 */
#include "comm/crypto/key_holder.h"

#include <gtest/gtest.h>

#include "comm/crypto/cert_chain.h"
#include "comm/crypto/crypto_exception.h"
#include "comm/crypto/crypto_primitives.h"
#include "support/test_keys.h"
#include "support/thrown_text.h"

namespace qvcom {
namespace {

using comm_test::MakeRsaKey;
using comm_test::PublicKeyDer;

class KeyHolderTest : public ::testing::Test {
 protected:
  // The key is generated once per suite because RSA generation is slow. release() hands it to the
  // raw static pointer, so TearDownTestSuite has to free it.
  static void SetUpTestSuite() { key_ = MakeRsaKey(1024).release(); }
  static void TearDownTestSuite() { EVP_PKEY_free(key_); }
  static EVP_PKEY* key_;
};
EVP_PKEY* KeyHolderTest::key_ = nullptr;

TEST_F(KeyHolderTest, LoadsAPublicKeyAndKeepsExactlyItsBytes) {
  const std::string der = PublicKeyDer(key_);
  CKeyHolder holder;
  // Load returns the number of bytes the key took, not the length of the input, so a caller can go
  // on behind it.
  EXPECT_EQ(holder.Load(der + "trailing"), static_cast<int>(der.size()));
  EXPECT_EQ(holder.Der(), der);
  EXPECT_EQ(holder.ModulusSize(), 128);
  EXPECT_EQ(holder.Algorithm(), kKeyAlgorithmRsa);
}

TEST_F(KeyHolderTest, RefusesOversizedAndThrowsOnNonKeys) {
  CKeyHolder holder(kKeyAlgorithmRsa, kKeyTypePublic, PublicKeyDer(key_));
  // An oversized text is turned down with -1 before the held key is touched; a text that makes
  // Load throw leaves no usable key, as the modulus size of 0 at the end shows.
  EXPECT_EQ(holder.Load(std::string(5000, 'x')), -1);
  EXPECT_TRUE(holder.HasKey());  // unchanged
  EXPECT_EQ(comm_test::ThrownText<BException>([&] { holder.Load("no key at all"); }),
            "public key load err");
  auto ec = comm_test::MakeEcKey();
  EXPECT_THROW(holder.Load(PublicKeyDer(ec.get())), BException);
  EXPECT_EQ(holder.ModulusSize(), 0);
}

TEST_F(KeyHolderTest, RsaEncryptionFitsModulusMinusElevenBytes) {
  const CKeyHolder holder(kKeyAlgorithmRsa, kKeyTypePublic, PublicKeyDer(key_));
  std::string sealed = "untouched";
  // The padding takes at least 11 bytes of the 128-byte modulus, which leaves 117 for the text.
  // One byte more returns -1 and does not write to the output.
  ASSERT_EQ(RsaEncrypt(holder, std::string(117, 'p'), &sealed), 0);
  EXPECT_EQ(sealed.size(), 128u);
  EXPECT_EQ(comm_test::RsaDecrypt(key_, sealed), std::string(117, 'p'));
  sealed = "untouched";
  EXPECT_EQ(RsaEncrypt(holder, std::string(118, 'p'), &sealed), -1);
  EXPECT_EQ(sealed, "untouched");
  EXPECT_EQ(RsaEncrypt(CKeyHolder(), "x", &sealed), -1);
}

TEST_F(KeyHolderTest, PreMasterSecretDoesNotFitA512BitKeyMinusPadding) {
  // A 512-bit modulus has 64 bytes and leaves room for 53, so 46 bytes fit and 54 are refused.
  auto small = MakeRsaKey(512);
  const CKeyHolder holder(kKeyAlgorithmRsa, kKeyTypePublic, PublicKeyDer(small.get()));
  std::string sealed;
  EXPECT_EQ(RsaEncrypt(holder, std::string(46, 's'), &sealed), 0);
  EXPECT_EQ(RsaEncrypt(holder, std::string(54, 's'), &sealed), -1);
}

TEST_F(KeyHolderTest, VerifiesSha1SignaturesOnly) {
  const CKeyHolder holder(kKeyAlgorithmRsa, kKeyTypePublic, PublicKeyDer(key_));
  const std::string random(32, 'r');
  std::string signature = comm_test::SignSha1(key_, random);
  EXPECT_TRUE(VerifyRsaSignature(holder, random, signature, kDigestSha1));
  // The signature that just passed fails under another digest identifier.
  EXPECT_FALSE(VerifyRsaSignature(holder, random, signature, 771));
  EXPECT_FALSE(VerifyRsaSignature(holder, random + "x", signature, kDigestSha1));
  signature[5] ^= 1;
  EXPECT_FALSE(VerifyRsaSignature(holder, random, signature, kDigestSha1));
}

// Inherits the suite set-up, so key_ is generated anew for this suite after the other one has
// freed its key.
class CertChainTest : public KeyHolderTest {};

TEST_F(CertChainTest, KeepsOrderRefusesDuplicatesAndNonRsaKeys) {
  auto other = MakeRsaKey(1024);
  const std::string host = comm_test::SelfSignedDer(key_, "host");
  const std::string root = comm_test::SelfSignedDer(other.get(), "root");
  CCertChain chain;
  EXPECT_EQ(chain.AddCert(host), 1);
  // AddCert returns the new count when it adds a certificate, 0 for one already in the chain and
  // -1 for one it cannot use.
  EXPECT_EQ(chain.AddCert(host), 0);
  EXPECT_EQ(chain.AddCert(root), 2);
  EXPECT_EQ(chain.ConcatDer(), host + root);
  EXPECT_EQ(chain.Get(0)->PublicKey().Der(), PublicKeyDer(key_));
  // With two certificates the valid indexes are 0 and 1; these are the nearest ones outside on
  // either side.
  for (const int index : {-1, 2})
    EXPECT_EQ(comm_test::ThrownText<BException>([&] { chain.Get(index); }),
              "invalid index of certchain");
  auto ec = comm_test::MakeEcKey();
  EXPECT_EQ(chain.AddCert(comm_test::SelfSignedDer(ec.get(), "ec")), -1);
  EXPECT_EQ(chain.AddCert("garbage"), -1);
  EXPECT_EQ(chain.Count(), 2);
}

TEST_F(CertChainTest, AddChainSplitsConcatenatedCertificatesAndStopsAtGarbage) {
  auto other = MakeRsaKey(1024);
  const std::string host = comm_test::SelfSignedDer(key_, "host");
  const std::string root = comm_test::SelfSignedDer(other.get(), "root");
  CCertChain chain;
  // Nothing marks the border between the certificates, so the split relies on the length that each
  // DER encoding carries in itself.
  chain.AddChain(host + root + "tail");
  EXPECT_EQ(chain.Count(), 2);
  EXPECT_EQ(chain.ConcatDer(), host + root);
  CCertificate cert;
  // The encoding announces one byte more than there is.
  EXPECT_EQ(cert.Load(host.substr(0, host.size() - 1)), -1);
}

}  // namespace
}  // namespace qvcom
