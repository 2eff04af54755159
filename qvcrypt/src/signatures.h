// Signatures by the user's key and checks of the bank's signatures, in the library's context.
//
// - Signing: RSA with PKCS #1 v1.5 padding over SHA-256 (the key of the key store).
// - Checking: the verification key is the DER encoding of a SubjectPublicKeyInfo, of a PKCS #1
//   RSAPublicKey, or of an X.509 certificate whose key is meant; the signature may be over SHA-256
//   or SHA-1 (PKCS #1 v1.5), the two digests the bank's signatures use.
#pragma once

#include <string>
#include <string_view>

#include "openssl_owners.h"

namespace qvcrypt {

std::string SignData(EVP_PKEY* key, std::string_view data);

// The public key of a verification key's bytes; CryptError when they hold none.
PkeyPtr DecodeVerificationKey(std::string_view bytes);

// Whether the signature over the data is valid under the key.
bool VerifyData(EVP_PKEY* key, std::string_view data, std::string_view signature);

// Whether the private key and the public key of a certificate (DER or PEM) are one pair.
bool KeyMatchesCertificate(EVP_PKEY* privateKey, std::string_view certificate);

}  // namespace qvcrypt
