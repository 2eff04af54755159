// A key's certificate request (PKCS #10, DER): its public key under a subject, signed with
// SHA-256 by the key itself, so that the bank can check that the asker holds the private key.
// The renewal request (ordinal 8) asks under the subject of the key's certificate, for the same
// key; the key store tool's request is a key's application to the bank before its first
// certificate.
#pragma once

#include <openssl/types.h>

#include <string>

namespace qvcrypt {

// CryptError (OpenSSL's text) when the request cannot be made.
std::string MakeCertificateRequest(EVP_PKEY* key, const X509_NAME* subject);

}  // namespace qvcrypt
