/*
 * Generates a key and a certificate signed with that same key in memory, then writes them as PEM
 * files through one helper that turns a failed open or write into an exception. Subject and issuer
 * are the same name, which lets the certificate stand as its own root.
 */
#include "support/tls_test_files.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

void WritePem(const std::string& path, const std::function<int(BIO*)>& write) {
  BIO* bio = BIO_new_file(path.c_str(), "w");
  // BIO_free accepts null, so a failed open can share this path.
  if (bio == nullptr || write(bio) != 1) {
    BIO_free(bio);
    throw std::runtime_error("cannot write " + path);
  }
  BIO_free(bio);
}

}  // namespace

TlsFiles WriteTlsTestFiles(const std::string& folder, const std::string& password,
                           TlsTestKey kind) {
  EVP_PKEY* key = kind == TlsTestKey::kRsa2048 ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  // The version field counts from 0, so 2 means X.509 v3.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // In seconds: valid from an hour ago until a day ahead.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509_sign(certificate, key, EVP_sha256());

  // The names are appended directly, so the folder must end with a separator.
  TlsFiles files{folder + "QVSdkSSL.key", folder + "QVSdkSSL.crt", folder + "QVSdkSSL.pem"};
  WritePem(files.key_file, [&](BIO* bio) {
    return PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), password.data(),
                                         static_cast<int>(password.size()), nullptr, nullptr);
  });
  WritePem(files.certificate_file, [&](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
  WritePem(files.root_file, [&](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
  X509_free(certificate);
  EVP_PKEY_free(key);
  return files;
}
