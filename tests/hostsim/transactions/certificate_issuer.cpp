#include "hostsim/transactions/certificate_issuer.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "hostsim/keys/host_pki.h"

namespace hostsim {
namespace {

constexpr long kValidSeconds = 2L * 365 * 24 * 60 * 60;
constexpr int kSerialBytes = 16;
constexpr size_t kEncryptionKeyBits = 2048;
constexpr char kSigningUsage[] = "critical,digitalSignature,nonRepudiation";
constexpr char kEncryptionUsage[] = "critical,keyEncipherment,dataEncipherment";

using RequestPtr = std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)>;

[[noreturn]] void Fail(const std::string& what) {
  ERR_clear_error();
  throw std::runtime_error("bank certificate authority: " + what);
}

RequestPtr ReadRequest(const std::string& bytes) {
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  X509_REQ* request = bytes.find("-----BEGIN") != std::string::npos
                          ? PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr)
                          : d2i_X509_REQ_bio(bio, nullptr);
  BIO_free(bio);
  if (request == nullptr) Fail("the certificate request cannot be read");
  RequestPtr owned(request, X509_REQ_free);
  EVP_PKEY* key = X509_REQ_get0_pubkey(request);
  if (key == nullptr || X509_REQ_verify(request, key) != 1) {
    Fail("the certificate request is not signed by its key");
  }
  return owned;
}

template <typename T, int (*Encode)(const T*, unsigned char**)>
std::string Der(const T* object, const char* what) {
  unsigned char* der = nullptr;
  const int length = Encode(object, &der);
  if (length <= 0) Fail(std::string(what) + " cannot be encoded");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

// A certificate of the subject's key under the root, for the key usage given.
std::string Issue(EVP_PKEY* subjectKey, const X509_NAME* subject, const char* usage,
                  EVP_PKEY* rootKey, X509* root) {
  X509Ptr certificate(X509_new());
  X509* x = certificate.get();
  unsigned char serial[kSerialBytes];
  if (!certificate || RAND_bytes(serial, kSerialBytes) != 1) Fail("no certificate can be made");
  serial[0] = static_cast<unsigned char>((serial[0] & 0x7F) | 0x01);  // positive, full length
  BIGNUM* number = BN_bin2bn(serial, kSerialBytes, nullptr);
  const bool filled = number != nullptr && X509_set_version(x, X509_VERSION_3) == 1 &&
                      BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x)) != nullptr &&
                      X509_set_subject_name(x, subject) == 1 &&
                      X509_set_issuer_name(x, X509_get_subject_name(root)) == 1 &&
                      X509_gmtime_adj(X509_getm_notBefore(x), 0) != nullptr &&
                      X509_gmtime_adj(X509_getm_notAfter(x), kValidSeconds) != nullptr &&
                      X509_set_pubkey(x, subjectKey) == 1;
  BN_free(number);
  if (!filled) Fail("the certificate cannot be filled");
  X509V3_CTX context;
  X509V3_set_ctx(&context, root, x, nullptr, nullptr, 0);
  const std::pair<int, const char*> extensions[] = {{NID_basic_constraints, "critical,CA:FALSE"},
                                                    {NID_key_usage, usage},
                                                    {NID_subject_key_identifier, "hash"}};
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
    const bool added = extension != nullptr && X509_add_ext(x, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    if (!added) Fail("a certificate extension cannot be added");
  }
  if (X509_sign(x, rootKey, EVP_sha256()) <= 0) Fail("the certificate cannot be signed");
  return Der<X509, i2d_X509>(x, "the certificate");
}

}  // namespace

std::string RequestPublicKey(const std::string& request) {
  const RequestPtr parsed = ReadRequest(request);
  return Der<EVP_PKEY, i2d_PUBKEY>(X509_REQ_get0_pubkey(parsed.get()), "a public key");
}

std::string CertificatePublicKey(const std::string& certificate) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(certificate.data());
  X509Ptr parsed(d2i_X509(nullptr, &cursor, static_cast<long>(certificate.size())));
  if (!parsed) Fail("the certificate cannot be read");
  return Der<EVP_PKEY, i2d_PUBKEY>(X509_get0_pubkey(parsed.get()), "a public key");
}

IssuedCertificates IssueCertificates(const std::string& pkiFolder, const std::string& request) {
  const RequestPtr parsed = ReadRequest(request);
  const PkeyPtr rootKey = ReadPkiKey(pkiFolder, "root");
  const X509Ptr root = ReadPkiCertificate(pkiFolder, "root");
  const X509_NAME* subject = X509_REQ_get_subject_name(parsed.get());
  PkeyPtr encryptionKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", kEncryptionKeyBits));
  if (!encryptionKey) Fail("no encryption key can be made");
  IssuedCertificates issued;
  issued.signing =
      Issue(X509_REQ_get0_pubkey(parsed.get()), subject, kSigningUsage, rootKey.get(), root.get());
  issued.encryption =
      Issue(encryptionKey.get(), subject, kEncryptionUsage, rootKey.get(), root.get());
  PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(encryptionKey.get());
  if (info == nullptr) Fail("the encryption key cannot be encoded");
  issued.encryptionKey = Der<PKCS8_PRIV_KEY_INFO, i2d_PKCS8_PRIV_KEY_INFO>(info, "the key");
  PKCS8_PRIV_KEY_INFO_free(info);
  return issued;
}

}  // namespace hostsim
