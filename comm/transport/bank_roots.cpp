/*
 * Parses root certificates once into OpenSSL objects that the instance owns until its destructor,
 * and adds them to the store of each TLS context it is handed. PEM is tried first, DER only when
 * that yields nothing.
 */
#include "comm/transport/bank_roots.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace qvcom {

BankRoots::BankRoots(std::string_view bytes) {
  if (bytes.empty()) return;
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    certificates_.push_back(cert);
  BIO_free(bio);
  if (certificates_.empty()) {
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = cursor + bytes.size();
    while (cursor < end) {
      // d2i_X509 moves the cursor past each certificate it reads, which advances the loop.
      X509* cert = d2i_X509(nullptr, &cursor, end - cursor);
      if (cert == nullptr) break;
      certificates_.push_back(cert);
    }
  }
  // The PEM loop ends on a failed read, whose error would otherwise stay in the thread's queue for
  // later TLS calls.
  ERR_clear_error();
}

BankRoots::~BankRoots() {
  for (X509* cert : certificates_) X509_free(cert);
}

void BankRoots::AddTo(void* sslContext) const {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // The store takes its own reference, so the destructor's X509_free stays balanced.
  for (X509* cert : certificates_) X509_STORE_add_cert(store, cert);
  ERR_clear_error();
}

}  // namespace qvcom
