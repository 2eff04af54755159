// Keys and certificates for the key store tool.
#include "certificate_maker.h"

#include <openssl/bn.h>
#include <openssl/x509v3.h>

#include "certificate.h"
#include "ciphers.h"
#include "crypt_error.h"
#include "crypto_context.h"

namespace qvcrypt {
namespace {

// Sixteen bytes give a 128-bit serial, within the 20 octets that X.509 allows.
constexpr size_t kSerialBytes = 16;

// The pairs are read in the order of RFC 2253, the most specific first, so each one goes before
// those already added: "CN=a,O=b,C=c" is encoded C, O, CN and written back as it was given.
void AddSubject(X509_NAME* name, const std::string& subject) {
  // An end position equal to the text's size still gets one pass, so an empty subject or a
  // trailing comma yields an empty pair and is refused. For "CN=a," the comma at 4 sets start to
  // 5, which equals the size, and the pair "" throws; for "CN=a" start becomes 5 past a size of 4
  // and the loop ends.
  size_t start = 0;
  while (start <= subject.size()) {
    size_t end = subject.find(',', start);
    if (end == std::string::npos) end = subject.size();
    const std::string pair = subject.substr(start, end - start);
    // Only the first "=" splits the pair, so a value may itself contain "=".
    const size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0) {
      throw CryptError("the subject needs name=value pairs: " + subject);
    }
    const std::string field = pair.substr(0, equals);
    const std::string value = pair.substr(equals + 1);
    // Position 0 with set 0 inserts a new, separate name part at the front; appending with -1
    // would reverse the encoded order.
    if (X509_NAME_add_entry_by_txt(name, field.c_str(), MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(value.data()),
                                   static_cast<int>(value.size()), 0, 0) != 1) {
      ThrowOpenSslError(("bad subject part " + field).c_str());
    }
    start = end + 1;
  }
}

// The value uses OpenSSL's configuration syntax, which is why "critical," can stand at its front.
// X509_add_ext stores a copy, so the extension made here is freed on success and failure alike.
void AddExtension(X509* certificate, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, ctx, nid, value);
  if (extension == nullptr || X509_add_ext(certificate, extension, -1) != 1) {
    X509_EXTENSION_free(extension);
    ThrowOpenSslError("cannot add a certificate extension");
  }
  X509_EXTENSION_free(extension);
}

// The text is wrapped twice: header and text go into an inner OCTET STRING, whose DER bytes become
// the content of the extension's own value. A text of 3 bytes gives 9 bytes of content and, with
// tag and length, 11 bytes of inner DER.
void AddBankExtension(X509* certificate, const std::string& text) {
  const std::string content = BankExtensionContent(text);
  ASN1_OCTET_STRING* inner = ASN1_OCTET_STRING_new();
  unsigned char* der = nullptr;
  // Stays -1 when the inner string cannot be made or filled, which makes the later derLength test
  // skip creating the extension.
  int derLength = -1;
  if (inner != nullptr &&
      ASN1_OCTET_STRING_set(inner, reinterpret_cast<const unsigned char*>(content.data()),
                            static_cast<int>(content.size())) == 1) {
    derLength = i2d_ASN1_OCTET_STRING(inner, &der);
  }
  ASN1_OCTET_STRING_free(inner);
  ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
  // The 1 accepts only the dotted numeric form, with no lookup among OpenSSL's registered names.
  ASN1_OBJECT* oid = OBJ_txt2obj(kBankExtensionOid, 1);
  X509_EXTENSION* extension = nullptr;
  if (derLength > 0 && value != nullptr && oid != nullptr &&
      ASN1_OCTET_STRING_set(value, der, derLength) == 1) {
    extension = X509_EXTENSION_create_by_OBJ(nullptr, oid, 0, value);
  }
  const bool added = extension != nullptr && X509_add_ext(certificate, extension, -1) == 1;
  // These raw pointers have no owner, so all are freed before the throw below; the certificate and
  // the extension hold their own copies.
  OPENSSL_free(der);
  ASN1_OCTET_STRING_free(value);
  ASN1_OBJECT_free(oid);
  X509_EXTENSION_free(extension);
  if (!added) ThrowOpenSslError("cannot add the bank extension");
}

void SetRandomSerial(X509* certificate) {
  std::string bytes = RandomBytes(kSerialBytes);
  // For example 0xC4 becomes 0x45 and 0x80 becomes 0x01: a clear top bit keeps the DER integer
  // from being negative, and a set low bit keeps the first byte from being zero.
  bytes[0] = static_cast<char>((bytes[0] & 0x7F) | 0x01);  // positive, full length
  BIGNUM* serial = BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()), nullptr);
  const bool set =
      serial != nullptr && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate));
  BN_free(serial);
  if (!set) ThrowOpenSslError("cannot set the serial number");
}

}  // namespace

X509NamePtr SubjectName(const std::string& subject) {
  X509NamePtr name(X509_NAME_new());
  if (!name) ThrowOpenSslError("cannot make a name");
  AddSubject(name.get(), subject);
  return name;
}

PkeyPtr GenerateRsaKey(unsigned bits) {
  if (bits < 1024) throw CryptError("an RSA key has at least 1024 bits");
  PkeyPtr key(
      EVP_PKEY_Q_keygen(CryptoAlgorithms().context, nullptr, "RSA", static_cast<size_t>(bits)));
  if (!key) ThrowOpenSslError("cannot make an RSA key");
  return key;
}

std::string IssueCertificate(EVP_PKEY* subjectKey, const CertificateRequest& request,
                             EVP_PKEY* issuerKey, X509* issuer) {
  if (request.days <= 0) throw CryptError("a certificate is valid for at least one day");
  X509Ptr certificate(X509_new_ex(CryptoAlgorithms().context, nullptr));
  if (!certificate || X509_set_version(certificate.get(), X509_VERSION_3) != 1) {
    ThrowOpenSslError("cannot make a certificate");
  }
  X509* x = certificate.get();
  SetRandomSerial(x);
  // The subject must be filled before the issuer name is set, because a self-signed certificate
  // copies its issuer from it.
  AddSubject(X509_get_subject_name(x), request.subject);
  if (X509_set_issuer_name(
          x, issuer != nullptr ? X509_get_subject_name(issuer) : X509_get_subject_name(x)) != 1 ||
      X509_gmtime_adj(X509_getm_notBefore(x), 0) == nullptr ||
      X509_time_adj_ex(X509_getm_notAfter(x), request.days, 0, nullptr) == nullptr ||
      X509_set_pubkey(x, subjectKey) != 1) {
    ThrowOpenSslError("cannot fill the certificate");
  }
  X509V3_CTX ctx;
  // The public key must already be in the certificate: the "hash" subject key identifier below is
  // computed from the key of the subject given to this context.
  X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : x, x, nullptr, nullptr, 0);
  AddExtension(x, &ctx, NID_basic_constraints,
               request.ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(x, &ctx, NID_key_usage,
               request.ca ? "critical,keyCertSign,cRLSign,digitalSignature"
                          : "critical,digitalSignature,nonRepudiation");
  AddExtension(x, &ctx, NID_subject_key_identifier, "hash");
  if (!request.alt_names.empty()) {
    AddExtension(x, &ctx, NID_subject_alt_name, request.alt_names.c_str());
  }
  if (!request.bank_extension.empty()) AddBankExtension(x, request.bank_extension);
  // Signing comes last because the signature covers every field and extension set above. X509_sign
  // returns the signature's size, so success is any positive number, not just 1.
  if (X509_sign(x, issuerKey, CryptoAlgorithms().sha256) <= 0) {
    ThrowOpenSslError("cannot sign the certificate");
  }
  return CertificateDer(x);
}

}  // namespace qvcrypt
