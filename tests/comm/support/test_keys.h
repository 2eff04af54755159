// Keys and self-signed certificates made in the test process (OpenSSL's default context), for
// the channel's key holders and handshake tests. Nothing here is a stored secret.
#pragma once

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace comm_test {

// Lets unique_ptr release a key through OpenSSL's own function, since an EVP_PKEY is reference
// counted and cannot be deleted.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using TestKey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// EVP_RSA_gen returns null on failure, which gives an empty TestKey; the helpers below do not
// check for one, so callers pass a key that was made.
inline TestKey MakeRsaKey(unsigned bits) { return TestKey(EVP_RSA_gen(bits)); }
inline TestKey MakeEcKey() { return TestKey(EVP_EC_gen("P-256")); }

// The key's SubjectPublicKeyInfo in DER.
inline std::string PublicKeyDer(EVP_PKEY* key) {
  // With a null pointer i2d_PUBKEY allocates the buffer itself and returns its length. The buffer
  // belongs to the caller and must go back through OPENSSL_free once the bytes are copied.
  unsigned char* der = nullptr;
  const int length = i2d_PUBKEY(key, &der);
  std::string bytes(reinterpret_cast<char*>(der), length);
  OPENSSL_free(der);
  return bytes;
}

// A self-signed certificate of the key with the common name, in DER.
inline std::string SelfSignedDer(EVP_PKEY* key, std::string_view commonName) {
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Both times are offsets in seconds from now: the certificate is valid from this moment for
  // 86400 s, one day.
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  // This pointer belongs to the certificate, so entries added through it change the certificate
  // directly and it is not freed here.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.data()),
                             static_cast<int>(commonName.size()), -1, 0);
  // Issuer equal to subject, together with the signature by the same key, makes the certificate
  // self-signed.
  X509_set_issuer_name(cert, name);
  // The signature covers the fields set above, so it has to come after them; a later change would
  // invalidate it.
  X509_sign(cert, key, EVP_sha256());
  unsigned char* der = nullptr;
  const int length = i2d_X509(cert, &der);
  X509_free(cert);
  // The certificate is already freed here, so the throw leaks nothing.
  if (length <= 0) throw std::runtime_error("test certificate cannot be made");
  std::string bytes(reinterpret_cast<char*>(der), length);
  OPENSSL_free(der);
  return bytes;
}

// The RSA SHA-1 signature of the data with the key.
inline std::string SignSha1(EVP_PKEY* key, std::string_view data) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t length = 0;
  EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key);
  // The first call has no output buffer and just reports the largest signature size, 256 bytes for
  // a 2048-bit key. The second call signs and stores the true length, to which the string is then
  // cut.
  EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                 data.size());
  std::string signature(length, '\0');
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(data.data()), data.size());
  EVP_MD_CTX_free(ctx);
  signature.resize(length);
  return signature;
}

// RSA PKCS #1 v1.5 decryption with the private key; empty on failure.
inline std::string RsaDecrypt(EVP_PKEY* key, std::string_view data) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  // The buffer takes the size of the modulus, an upper bound for the plain text. `length` goes in
  // as the capacity and comes back as the number of bytes written.
  std::string out(EVP_PKEY_get_size(key), '\0');
  size_t length = out.size();
  const bool ok =
      EVP_PKEY_decrypt_init(ctx) == 1 &&
      EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
      EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  // Freed before the result is looked at, so both returns leave nothing behind.
  EVP_PKEY_CTX_free(ctx);
  if (!ok) return {};
  out.resize(length);
  return out;
}

}  // namespace comm_test

namespace comm_test {

// A certificate for the TLS server on 127.0.0.1 (common name and IP subject alternative name),
// self-signed, valid from `notBeforeSeconds` to `notAfterSeconds` around now; PEM.
inline std::string LoopbackCertificatePem(EVP_PKEY* key, long notBeforeSeconds = -60,
                                          long notAfterSeconds = 3600,
                                          const char* altName = "IP:127.0.0.1") {
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 2);
  // Negative offsets lie in the past: -7200 and -3600 give a certificate that expired an hour ago,
  // 3600 and 7200 one that becomes valid in an hour.
  X509_gmtime_adj(X509_getm_notBefore(cert), notBeforeSeconds);
  X509_gmtime_adj(X509_getm_notAfter(cert), notAfterSeconds);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  // A length of -1 tells OpenSSL to measure the zero-terminated text itself.
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  // The certificate is passed as both issuer and subject because it signs itself.
  X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
  // The alternative name is what a client compares with the address it connected to; CA:TRUE lets
  // the certificate act as its own trusted root.
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, altName},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  X509_sign(cert, key, EVP_sha256());
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  X509_free(cert);
  char* data = nullptr;
  // `data` points into the BIO's own memory, so the text is copied before BIO_free releases it.
  const long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, length);
  BIO_free(bio);
  return pem;
}

inline std::string PrivateKeyPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // Without a cipher and passphrase the key is written unencrypted, so a server can load it
  // without asking for a password.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, length);
  BIO_free(bio);
  return pem;
}

}  // namespace comm_test
