// The first bytes a TLS client sends (its hello, in one record), made with the client context
// without a connection: for the tests that send a hello, or part of one, themselves.
#pragma once

#include <openssl/ssl.h>

#include <string>

inline std::string ClientHello(SSL_CTX* context) {
  SSL* ssl = SSL_new(context);
  BIO* in = BIO_new(BIO_s_mem());
  BIO* out = BIO_new(BIO_s_mem());
  SSL_set_bio(ssl, in, out);
  SSL_set_connect_state(ssl);
  SSL_do_handshake(ssl);
  std::string hello(static_cast<size_t>(BIO_ctrl_pending(out)), '\0');
  BIO_read(out, hello.data(), static_cast<int>(hello.size()));
  SSL_free(ssl);
  return hello;
}
