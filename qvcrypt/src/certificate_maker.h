// Making keys and certificates for the key store tool (tests and demonstrations): RSA keys and
// X.509 v3 certificates, self-signed or signed by an issuer's key, on the library's context.
#pragma once

#include <string>

#include "openssl_owners.h"

namespace qvcrypt {

struct CertificateRequest {
  // The subject as "name=value" pairs separated by "," (UTF-8), most specific first as RFC 2253
  // writes them, e.g. "CN=Zhang San,O=Corp,C=CN"; a value cannot hold a ",".
  std::string subject;
  int days = 365;
  // The text of the bank's extension (certificate.h); empty: no extension.
  std::string bank_extension;
  // A certificate authority's certificate (to sign other key stores' certificates).
  bool ca = false;
  // The subject's other names as OpenSSL writes subjectAltName, e.g. "IP:127.0.0.1,DNS:localhost"
  // (a TLS server's addresses); empty: no such extension.
  std::string alt_names;
};

// The name of a subject text as CertificateRequest::subject gives it.
X509NamePtr SubjectName(const std::string& subject);

// A fresh RSA key of `bits` bits (2048 unless a test asks for less; at least 1024).
PkeyPtr GenerateRsaKey(unsigned bits);

// The DER certificate of the subject key's public key, signed with SHA-256 by the issuer's key
// under the issuer certificate's name; self-signed when `issuer` is null (then `issuerKey` must
// be the subject key).
std::string IssueCertificate(EVP_PKEY* subjectKey, const CertificateRequest& request,
                             EVP_PKEY* issuerKey, X509* issuer);

}  // namespace qvcrypt
