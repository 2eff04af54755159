/*
 * Loads the test PKI's keys and certificates into owning OpenSSL pointers, reading through
 * ReadPkiFile and throwing std::runtime_error when a file cannot be read or parsed, so that
 * callers never receive a null pointer.
 */
#include "hostsim/keys/host_pki.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <stdexcept>

#include "qvplatform/file_system.h"

namespace hostsim {

void PkeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
void X509Free::operator()(X509* certificate) const { X509_free(certificate); }

std::string DefaultPkiFolder() { return std::string(QV_TEST_PKI_DIR) + "/"; }

std::string ReadPkiFile(const std::string& pkiFolder, const std::string& relative) {
  std::string bytes;
  const platform::FsStatus status =
      platform::DefaultFileSystem().ReadFile(pkiFolder + relative, &bytes);
  if (!status.ok()) throw std::runtime_error("test PKI: " + status.error());
  return bytes;
}

PkeyPtr ReadPkiKey(const std::string& pkiFolder, const std::string& store,
                   const std::string& pinFile) {
  std::string pin = ReadPkiFile(pkiFolder, pinFile);
  // The PIN ends at the first CR or LF; without one, npos keeps the whole text.
  pin = pin.substr(0, pin.find_first_of("\r\n"));
  const std::string pem = ReadPkiFile(pkiFolder, store + "/private_key.pem");
  // The BIO reads pem in place, so pem must outlive it.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  PkeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, pin.data()));
  BIO_free(bio);
  // Empties this thread's OpenSSL error queue, so that a failed parse does not surface in a later
  // call's error check.
  ERR_clear_error();
  if (!key) throw std::runtime_error("test PKI: the key of " + store + " cannot be opened");
  return key;
}

X509Ptr ReadPkiCertificate(const std::string& pkiFolder, const std::string& store) {
  const std::string der = ReadPkiFile(pkiFolder, store + "/certificate.der");
  // d2i_X509 advances the pointer it is given, hence a separate cursor.
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
  ERR_clear_error();
  if (!certificate) throw std::runtime_error("test PKI: the certificate of " + store);
  return certificate;
}

}  // namespace hostsim
