// The user's X.509 certificate: parsing (DER or PEM) in the library's context and the fields that
// ordinal 10 (GetCertField) and ordinal 14 (MyPublicKey) answer. The field names, their parts and
// their forms are described in qvcrypt/README.md.
#pragma once

#include <string>
#include <string_view>

#include "openssl_owners.h"

namespace qvcrypt {

// The object identifier of the bank's extension (a private 2.25 arc). Its extension value is the
// DER encoding of an OCTET STRING whose content is kBankExtensionHeaderSize header bytes
// ("QVBX" and the text's length, two bytes, high byte first) and the text.
inline constexpr char kBankExtensionOid[] = "2.25.103650378920659177669185348793364164607";
inline constexpr size_t kBankExtensionHeaderSize = 6;

// The first certificate of the bytes, DER or PEM ("CERTIFICATE"); CryptError when there is none.
X509Ptr ParseCertificate(std::string_view bytes);

// The DER encoding of a certificate.
std::string CertificateDer(X509* certificate);

// One field of the certificate by field and part name (ordinal 10). CryptError for a field or
// part that is not known; an absent value (a name part or extension the certificate lacks) is the
// empty text.
std::string CertificateField(X509* certificate, std::string_view field, std::string_view part);

// The bits of the certificate's subjectPublicKey: for RSA the DER encoding of the RSAPublicKey
// (PKCS #1), for an elliptic-curve key the encoded point.
std::string PublicKeyBits(X509* certificate);

// The content of a bank extension value (header and text) for the text.
std::string BankExtensionContent(std::string_view text);

}  // namespace qvcrypt
