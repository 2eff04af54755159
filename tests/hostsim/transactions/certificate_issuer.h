// The simulated bank's certificate authority: the test PKI's root (tools/test_pki) issues a
// user's key its signing certificate for the public key of a certificate request that the key
// signed, with an encryption key pair of the bank's making and its certificate, the three parts
// a double-certificate key receives (the client's WriteDoubleCert). The encryption key goes as
// PKCS #8 DER; the client's key store seals it.
//
// Failures (an unreadable or unsigned request, the PKI's files) raise std::runtime_error naming
// them. Thread-safe: nothing is kept between calls.
#pragma once

#include <string>

namespace hostsim {

struct IssuedCertificates {
  std::string signing;        // DER
  std::string encryption;     // DER
  std::string encryptionKey;  // PKCS #8 DER
};

// The DER SubjectPublicKeyInfo of a certificate request (DER or PEM) whose signature its own key
// verifies.
std::string RequestPublicKey(const std::string& request);
// The DER SubjectPublicKeyInfo of a certificate (DER).
std::string CertificatePublicKey(const std::string& certificate);
// The certificates of a request, issued under the PKI folder's root for two years.
IssuedCertificates IssueCertificates(const std::string& pkiFolder, const std::string& request);

}  // namespace hostsim
