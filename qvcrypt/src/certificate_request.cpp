/*
 * Fills a request object on the library's context with version, subject and public key, signs it
 * with the same key and returns its DER bytes; signing must follow the three setters because the
 * signature covers what they store.
 */
#include "certificate_request.h"

#include <openssl/x509.h>

#include "crypto_context.h"
#include "openssl_owners.h"

namespace qvcrypt {

std::string MakeCertificateRequest(EVP_PKEY* key, const X509_NAME* subject) {
  using ReqPtr = std::unique_ptr<X509_REQ, OpenSslFree<X509_REQ, X509_REQ_free>>;
  ReqPtr request(X509_REQ_new_ex(CryptoAlgorithms().context, nullptr));
  if (!request || X509_REQ_set_version(request.get(), X509_REQ_VERSION_1) != 1 ||
      X509_REQ_set_subject_name(request.get(), subject) != 1 ||
      X509_REQ_set_pubkey(request.get(), key) != 1) {
    ThrowOpenSslError("cannot make the certificate request");
  }
  if (X509_REQ_sign(request.get(), key, CryptoAlgorithms().sha256) <= 0) {
    ThrowOpenSslError("cannot sign the certificate request");
  }
  // Starting from null makes OpenSSL allocate the buffer, which is freed after the copy.
  unsigned char* der = nullptr;
  const int length = i2d_X509_REQ(request.get(), &der);
  if (length <= 0) ThrowOpenSslError("cannot encode the certificate request");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

}  // namespace qvcrypt
