// The TLS context of the HTTPS service: the server's private key (PEM, protected by a password),
// its certificate and the root certificate, read through the platform's file system. TLS 1.2 is
// the lowest protocol version offered, and in TLS 1.2 only ECDHE suites with AES-GCM or
// ChaCha20-Poly1305; no client certificate is asked for, and no renegotiation is taken. Idle
// connections release their record buffers.
#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

struct TlsContextDeleter {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using TlsContext = std::unique_ptr<SSL_CTX, TlsContextDeleter>;

struct TlsFiles {
  std::string key_file;
  std::string certificate_file;
  std::string root_file;
};

// The context, or null with the reason in error (a file missing or unreadable, the password not
// accepted, key and certificate not matching). The password is never part of the text.
TlsContext MakeServerTlsContext(const TlsFiles& files, const std::string& key_password,
                                std::string& error);
