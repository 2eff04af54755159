#include "manager/core/service/tls_context.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>

#include "manager/core/service/tls_handshake_records.h"
#include "qvplatform/file_system.h"

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

std::string OpenSslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "";
  char text[256] = {};
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

bool ReadPem(const std::string& path, std::string& contents, std::string& error) {
  const auto status = platform::DefaultFileSystem().ReadFile(path, &contents);
  if (!status.ok()) {
    error = status.error();
    return false;
  }
  return true;
}

int PasswordCallback(char* buffer, int size, int, void* user_data) {
  const auto* password = static_cast<const std::string*>(user_data);
  const int length =
      static_cast<int>(std::min<size_t>(password->size(), static_cast<size_t>(size)));
  std::memcpy(buffer, password->data(), static_cast<size_t>(length));
  return length;
}

// TLS 1.2 suites offered: forward-secret key exchange (ECDHE) with an AEAD cipher only. Static RSA
// key exchange and CBC suites with SHA-1 are refused. TLS 1.3 keeps OpenSSL's suites, all AEAD.
constexpr char kTls12Suites[] =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

}  // namespace

TlsContext MakeServerTlsContext(const TlsFiles& files, const std::string& key_password,
                                std::string& error) {
  std::string key_pem, certificate_pem, root_pem;
  if (!ReadPem(files.key_file, key_pem, error) ||
      !ReadPem(files.certificate_file, certificate_pem, error) ||
      !ReadPem(files.root_file, root_pem, error)) {
    return nullptr;
  }
  TlsContext context(SSL_CTX_new(TLS_server_method()));
  if (context == nullptr || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_cipher_list(context.get(), kTls12Suites) != 1) {
    error = "TLS context: " + OpenSslError();
    return nullptr;
  }

  Bio key_bio(BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size())));
  std::string password = key_password;
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(
      PEM_read_bio_PrivateKey(key_bio.get(), nullptr, PasswordCallback, &password));
  if (key == nullptr) {
    error = "private key " + files.key_file +
            " not readable with the configured password: " + OpenSslError();
    return nullptr;
  }
  Bio certificate_bio(
      BIO_new_mem_buf(certificate_pem.data(), static_cast<int>(certificate_pem.size())));
  std::unique_ptr<X509, CertificateDeleter> certificate(
      PEM_read_bio_X509(certificate_bio.get(), nullptr, nullptr, nullptr));
  if (certificate == nullptr) {
    error = "certificate " + files.certificate_file + " not readable: " + OpenSslError();
    return nullptr;
  }
  if (SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
      SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 ||
      SSL_CTX_check_private_key(context.get()) != 1) {
    error = "key and certificate do not match: " + OpenSslError();
    return nullptr;
  }

  Bio root_bio(BIO_new_mem_buf(root_pem.data(), static_cast<int>(root_pem.size())));
  X509_STORE* store = SSL_CTX_get_cert_store(context.get());
  int roots = 0;
  while (X509* root = PEM_read_bio_X509(root_bio.get(), nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, root);
    X509_free(root);
    ++roots;
  }
  ERR_clear_error();
  if (roots == 0) {
    error = "root certificate " + files.root_file + " holds no certificate";
    return nullptr;
  }
  // A client may not start a new handshake on an established connection: its hello would come
  // encrypted, past the service's own bound on the handshake's messages.
  SSL_CTX_set_options(context.get(), SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
  // No certificate list is asked for; one sent all the same is bounded like any handshake message.
  SSL_CTX_set_max_cert_list(context.get(), TlsHandshakeRecords::kLargestHandshakeMessageBytes);
  // A connection waiting for its next request keeps no record buffers (about 34 KB).
  SSL_CTX_set_mode(context.get(), SSL_MODE_RELEASE_BUFFERS);
  return context;
}
