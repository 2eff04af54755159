// The HTTPS service's context offers TLS 1.3 and, in TLS 1.2, only forward-secret AEAD suites:
// a client offering nothing else is refused, whatever the kind of the service's key. The
// handshake runs in memory between the service's context and a client context of OpenSSL's.
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "installation/test_installation.h"
#include "manager/core/service/tls_context.h"
#include "support/tls_test_files.h"

namespace {

struct SslDeleter {
  // SSL_free also releases the BIO that SSL_set_bio gave to the connection.
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using Ssl = std::unique_ptr<SSL, SslDeleter>;

struct Offer {
  const char* name;
  int max_version;
  // OpenSSL's cipher list does not govern the TLS 1.3 suites, which stay at their defaults.
  const char* tls12_suites;  // the client's whole TLS 1.2 list
};

// The negotiated suite's name, or "" when the handshake failed. Both ends are driven in turn over
// a pair of memory BIOs until both finish or one fails; the loop is bounded.
std::string Handshake(SSL_CTX* server_context, const Offer& offer) {
  TlsContext client_context(SSL_CTX_new(TLS_client_method()));
  // Level 0 keeps the client's own library policy from dropping weak suites out of the offer, so
  // that a refusal comes from the service's context.
  SSL_CTX_set_security_level(client_context.get(), 0);
  SSL_CTX_set_min_proto_version(client_context.get(), TLS1_2_VERSION);
  // With the floor at TLS 1.2, a maximum of TLS 1.2 pins the version, and a maximum of TLS 1.3
  // lets the ends negotiate.
  SSL_CTX_set_max_proto_version(client_context.get(), offer.max_version);
  if (SSL_CTX_set_cipher_list(client_context.get(), offer.tls12_suites) != 1) {
    ERR_clear_error();
    // Not "", so that a list OpenSSL does not take cannot pass for a refused handshake.
    return "client list not taken";
  }
  Ssl server(SSL_new(server_context));
  Ssl client(SSL_new(client_context.get()));
  BIO* client_side = nullptr;
  BIO* server_side = nullptr;
  BIO_new_bio_pair(&client_side, 0, &server_side, 0);
  // One BIO serves both reading and writing. Ownership passes to the SSL object here, so the BIOs
  // are not freed separately.
  SSL_set_bio(client.get(), client_side, client_side);
  SSL_set_bio(server.get(), server_side, server_side);
  SSL_set_connect_state(client.get());
  SSL_set_accept_state(server.get());

  bool client_done = false, server_done = false;
  for (int round = 0; round < 50 && !(client_done && server_done); ++round) {
    // The client comes first because it speaks first; the server can then answer its hello in the
    // same round.
    for (auto [ssl, done] : {std::pair{client.get(), &client_done}, {server.get(), &server_done}}) {
      if (*done) continue;
      const int result = SSL_do_handshake(ssl);
      if (result == 1) {
        *done = true;
        continue;
      }
      const int error = SSL_get_error(ssl, result);
      // Wanting to read or write only means that the other end has to move first; any other error
      // ends the handshake.
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        ERR_clear_error();
        return "";
      }
    }
  }
  // SSL_get_error also looks at the thread's error queue, so an entry left here could falsify the
  // next handshake's result.
  ERR_clear_error();
  if (!client_done || !server_done) return "";
  return SSL_CIPHER_get_name(SSL_get_current_cipher(client.get()));
}

class TlsSuitesTest : public ::testing::TestWithParam<TlsTestKey> {
 protected:
  TlsContext MakeContext() {
    std::string error;
    TlsContext context = MakeServerTlsContext(
        WriteTlsTestFiles(installation_.NewFolder("tls"), "807162", GetParam()), "807162", error);
    // ASSERT_NE cannot be used in a function that returns a value, so each test asserts the
    // context again before using it.
    EXPECT_NE(context, nullptr) << error;
    return context;
  }
  qvtest::TestInstallation installation_;
};

TEST_P(TlsSuitesTest, OnlyForwardSecretAeadSuitesAreAcceptedInTls12) {
  TlsContext context = MakeContext();
  ASSERT_NE(context, nullptr);
  // The ECDHE lists name both the RSA and the ECDSA variants, so that a mismatch with the
  // service's key cannot be the reason for their refusal.
  const Offer refused[] = {
      {"static RSA, CBC with SHA-1", TLS1_2_VERSION, "AES128-SHA:AES256-SHA"},
      {"static RSA with GCM", TLS1_2_VERSION, "AES128-GCM-SHA256:AES256-GCM-SHA384"},
      {"ECDHE, CBC with SHA-1", TLS1_2_VERSION,
       "ECDHE-RSA-AES128-SHA:ECDHE-ECDSA-AES128-SHA:ECDHE-RSA-AES256-SHA:ECDHE-ECDSA-AES256-SHA"},
      {"ECDHE, CBC with SHA-2", TLS1_2_VERSION,
       "ECDHE-RSA-AES128-SHA256:ECDHE-ECDSA-AES128-SHA256"},
      {"finite-field DHE with GCM", TLS1_2_VERSION, "DHE-RSA-AES128-GCM-SHA256"},
  };
  for (const Offer& offer : refused) {
    EXPECT_EQ(Handshake(context.get(), offer), "") << offer.name;
  }
  // The client offers all it has here, weak suites included, so the suite agreed on shows what the
  // service lets through.
  const std::string accepted = Handshake(
      context.get(), {"every TLS 1.2 suite", TLS1_2_VERSION, "ALL:@SECLEVEL=0"});
  EXPECT_NE(accepted.find("ECDHE-"), std::string::npos) << accepted;
  EXPECT_TRUE(accepted.find("GCM") != std::string::npos ||
              accepted.find("CHACHA20") != std::string::npos)
      << accepted;
  // The suite's authentication part must match the service's key, so the expected name follows the
  // test parameter.
  const std::string chacha = GetParam() == TlsTestKey::kRsa2048
                                 ? "ECDHE-RSA-CHACHA20-POLY1305"
                                 : "ECDHE-ECDSA-CHACHA20-POLY1305";
  EXPECT_EQ(Handshake(context.get(), {"ChaCha20 alone", TLS1_2_VERSION, chacha.c_str()}), chacha);
}

TEST_P(TlsSuitesTest, Tls13IsOffered) {
  TlsContext context = MakeContext();
  ASSERT_NE(context, nullptr);
  // TLS 1.3 suite names begin with "TLS_", while OpenSSL's TLS 1.2 names, such as "ECDHE-RSA-...",
  // do not; the prefix therefore proves the version.
  EXPECT_EQ(Handshake(context.get(), {"TLS 1.3", TLS1_3_VERSION, "ALL"}).rfind("TLS_", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(KeyKinds, TlsSuitesTest,
                         ::testing::Values(TlsTestKey::kEcP256, TlsTestKey::kRsa2048),
                         [](const auto& info) {
                           return info.param == TlsTestKey::kRsa2048 ? "Rsa" : "EcP256";
                         });

}  // namespace
