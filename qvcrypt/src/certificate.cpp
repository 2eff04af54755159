// Certificate parsing and fields.
#include "certificate.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <array>
#include <climits>
#include <ctime>

#include "ciphers.h"
#include "crypt_error.h"
#include "crypto_context.h"
#include "qvplatform/text_convert.h"

namespace qvcrypt {
namespace {

using FieldReader = std::string (*)(X509*, std::string_view part);

// Returns null for bytes that do not parse and leaves OpenSSL's reasons in the error queue.
// ParseCertificate relies on that: it clears them after the first attempt and reports them after
// the last.
X509Ptr ParseDer(std::string_view der) {
  X509Ptr certificate(X509_new_ex(CryptoAlgorithms().context, nullptr));
  if (!certificate) ThrowOpenSslError("cannot make a certificate");
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509* target = certificate.get();
  if (der.size() > static_cast<size_t>(LONG_MAX) ||
      d2i_X509(&target, &p, static_cast<long>(der.size())) == nullptr) {
    // d2i_X509 frees the object it was given when it fails.
    (void)certificate.release();
    return nullptr;
  }
  return certificate;
}

// The DER bytes of the first PEM block named CERTIFICATE, or nothing.
std::string PemCertificateBytes(std::string_view text) {
  const std::string copy(text);
  BioPtr bio = ReadBio(copy);
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long length = 0;
  std::string der;
  // Stops at the first CERTIFICATE block, so of several certificates in a text only the first
  // counts. The label is compared before its buffer is freed, and the break comes after the frees
  // so that the last round releases its buffers too.
  while (PEM_read_bio(bio.get(), &name, &header, &data, &length) == 1) {
    const bool isCertificate = std::string_view(name) == PEM_STRING_X509;
    if (isCertificate) der.assign(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    if (isCertificate) break;
  }
  ERR_clear_error();
  return der;
}

// A name entry's text: UTF-8 from the certificate, then the active ANSI code page, which is the
// system's text.
std::string SystemText(std::string_view utf8) {
  return platform::ConvertText(utf8, platform::kCodePageUtf8, platform::kCodePageAcp);
}

// Brings the different ASN.1 string types of a name to UTF-8, so that callers need not care how
// the certificate encodes it. OpenSSL allocates the buffer, which is copied and then freed here.
std::string Utf8OfAsn1(const ASN1_STRING* value) {
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, value);
  if (length < 0) ThrowOpenSslError("a certificate name holds a text that cannot be read");
  std::string text(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
  OPENSSL_free(utf8);
  return text;
}

struct NamePart {
  std::string_view part;
  int nid;
};

// The part names NameField accepts, compared exactly: "CN" is found, "cn" is not. A new part needs
// only a row here.
constexpr std::array<NamePart, 7> kNameParts = {{
    {"CN", NID_commonName},
    {"OU", NID_organizationalUnitName},
    {"O", NID_organizationName},
    {"L", NID_localityName},
    {"ST", NID_stateOrProvinceName},
    {"C", NID_countryName},
    {"E", NID_pkcs9_emailAddress},
}};

// The whole name in the one-line form of RFC 2253 ("CN=...,O=...,C=..."), or the values of one
// part joined by "," in that form's order, empty when the name has none.
std::string NameField(const X509_NAME* name, std::string_view part) {
  if (part.empty()) {
    BioPtr bio = WriteBio();
    // With ASN1_STRFLGS_ESC_MSB left on, bytes from 0x80 up would be written as escapes, "é" as
    // \C3\A9, and SystemText would find no UTF-8 left to convert.
    const unsigned long flags = XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB;
    if (X509_NAME_print_ex(bio.get(), name, 0, flags) < 0) {
      ThrowOpenSslError("cannot write a certificate name");
    }
    return SystemText(BioBytes(bio.get()));
  }
  int nid = NID_undef;
  for (const NamePart& row : kNameParts) {
    if (row.part == part) nid = row.nid;
  }
  // An unknown part is an error, whereas a known part that the name lacks gives an empty text, so
  // callers can tell a wrong request from an absent value.
  if (nid == NID_undef) throw CryptError("unknown part \"" + std::string(part) + "\" of a name");
  // In the order of the one-line form, which is the reverse of the encoding's.
  std::string text;
  // The index -1 starts the search at the first entry; passing i back finds the next entry of the
  // same kind, until a negative result ends the loop.
  for (int i = X509_NAME_get_index_by_NID(name, nid, -1); i >= 0;
       i = X509_NAME_get_index_by_NID(name, nid, i)) {
    const std::string value = Utf8OfAsn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i)));
    // Each later entry goes in front: with OU=A encoded before OU=B the result is "B,A".
    text = text.empty() ? value : value + "," + text;
  }
  // Converted once after joining, so the values are put together in UTF-8 and only the finished
  // text is in the system's code page.
  return SystemText(text);
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// Dates in UTC: "year" as four digits, the other parts as two; no part gives
// "yyyy-mm-dd hh:mm:ss".
std::string DateField(const ASN1_TIME* time, std::string_view part) {
  std::tm tm{};
  if (ASN1_TIME_to_tm(time, &tm) != 1) ThrowOpenSslError("the certificate holds a bad date");
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 stand for January 2024 and give
  // "2024" and "01".
  const std::string year = std::to_string(tm.tm_year + 1900);
  const std::string month = TwoDigits(tm.tm_mon + 1);
  const std::string day = TwoDigits(tm.tm_mday);
  const std::string hour = TwoDigits(tm.tm_hour);
  const std::string minute = TwoDigits(tm.tm_min);
  const std::string second = TwoDigits(tm.tm_sec);
  if (part.empty())
    return year + "-" + month + "-" + day + " " + hour + ":" + minute + ":" + second;
  const std::pair<std::string_view, const std::string*> parts[] = {
      {"year", &year}, {"month", &month},   {"day", &day},
      {"hour", &hour}, {"minute", &minute}, {"second", &second},
  };
  for (const auto& [name, value] : parts) {
    if (name == part) return *value;
  }
  throw CryptError("unknown part \"" + std::string(part) + "\" of a date");
}

// For fields that cannot be divided: a part that is asked for by mistake is refused instead of
// being ignored and answered with the whole field.
void RequireNoPart(std::string_view field, std::string_view part) {
  if (!part.empty()) {
    throw CryptError("the field " + std::string(field) + " has no part \"" + std::string(part) +
                     "\"");
  }
}

std::string VersionField(X509* certificate, std::string_view part) {
  RequireNoPart("version", part);
  // This is the encoded number, which counts from zero: an X.509 v3 certificate gives "2".
  return std::to_string(X509_get_version(certificate));
}

std::string SerialField(X509* certificate, std::string_view part) {
  RequireNoPart("serialNumber", part);
  BIGNUM* serial = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr);
  if (serial == nullptr) ThrowOpenSslError("the certificate holds a bad serial number");
  // The result is the raw big-endian magnitude, not a text, and may contain zero bytes, so readers
  // must go by its length. Leading zeros are gone: serial 128, encoded as 00 80, gives the single
  // byte 80, and serial 0 gives an empty string.
  std::string bytes(static_cast<size_t>(BN_num_bytes(serial)), '\0');
  BN_bn2bin(serial, reinterpret_cast<unsigned char*>(bytes.data()));
  BN_free(serial);
  return bytes;
}

std::string IssuerField(X509* certificate, std::string_view part) {
  return NameField(X509_get_issuer_name(certificate), part);
}

std::string SubjectField(X509* certificate, std::string_view part) {
  return NameField(X509_get_subject_name(certificate), part);
}

std::string BeginDateField(X509* certificate, std::string_view part) {
  return DateField(X509_get0_notBefore(certificate), part);
}

std::string EndDateField(X509* certificate, std::string_view part) {
  return DateField(X509_get0_notAfter(certificate), part);
}

std::string PublicKeyField(X509* certificate, std::string_view part) {
  RequireNoPart("publicKey", part);
  return PublicKeyBits(certificate);
}

// Base64 of the content of the bank's extension (header and text); empty when the certificate
// has none.
std::string BankExtensionField(X509* certificate, std::string_view part) {
  RequireNoPart("bankExtension", part);
  // The argument 1 accepts only the dotted numeric form, so the constant is not looked up among
  // OpenSSL's object names.
  ASN1_OBJECT* oid = OBJ_txt2obj(kBankExtensionOid, 1);
  if (oid == nullptr) ThrowOpenSslError("bad object identifier");
  const int index = X509_get_ext_by_OBJ(certificate, oid, -1);
  // Freed before the index is tested, so that the early return for a missing extension does not
  // leak it.
  ASN1_OBJECT_free(oid);
  if (index < 0) return {};
  // The extension's value is an octet string that itself holds a DER octet string. The d2i call
  // unwraps that inner one; without it the result would begin with the inner tag and length bytes.
  // The pointers from get and get0 calls are borrowed from the certificate, while inner is owned
  // here and is freed once its content is copied.
  const ASN1_OCTET_STRING* value = X509_EXTENSION_get_data(X509_get_ext(certificate, index));
  const unsigned char* p = ASN1_STRING_get0_data(value);
  ASN1_OCTET_STRING* inner = d2i_ASN1_OCTET_STRING(nullptr, &p, ASN1_STRING_length(value));
  if (inner == nullptr) ThrowOpenSslError("the certificate's bank extension is not readable");
  const std::string content(reinterpret_cast<const char*>(ASN1_STRING_get0_data(inner)),
                            static_cast<size_t>(ASN1_STRING_length(inner)));
  ASN1_OCTET_STRING_free(inner);
  return Base64Encode(content);
}

struct FieldRow {
  std::string_view name;
  FieldReader read;
};

// The field names CertificateField accepts, each with its reader. A reader gets the part unchecked
// and must itself refuse one it does not know, as NameField, DateField and RequireNoPart do.
constexpr FieldRow kFields[] = {
    {"version", &VersionField},     {"serialNumber", &SerialField},
    {"issuer", &IssuerField},       {"subject", &SubjectField},
    {"beginDate", &BeginDateField}, {"endDate", &EndDateField},
    {"publicKey", &PublicKeyField}, {"bankExtension", &BankExtensionField},
};

}  // namespace

// Tries the bytes as DER first and then as PEM text, so callers need not say which form they have.
// It returns a certificate or throws, never null.
X509Ptr ParseCertificate(std::string_view bytes) {
  if (bytes.empty()) throw CryptError("no certificate");
  if (X509Ptr certificate = ParseDer(bytes)) return certificate;
  // Drops the complaints of the DER attempt, which are expected for PEM input and would otherwise
  // stay queued after a successful PEM read.
  ERR_clear_error();
  const std::string der = PemCertificateBytes(bytes);
  if (!der.empty()) {
    if (X509Ptr certificate = ParseDer(der)) return certificate;
  }
  ThrowOpenSslError("the certificate is not readable");
}

std::string CertificateDer(X509* certificate) {
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_X509 allocates the output itself, so the buffer must go back through
  // OPENSSL_free after the copy.
  const int length = i2d_X509(certificate, &der);
  if (length < 0) ThrowOpenSslError("cannot encode the certificate");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

// Looks the field up by exact name and passes the part on: "subject" with "CN" reaches NameField
// through SubjectField, and an empty part asks for the whole field.
std::string CertificateField(X509* certificate, std::string_view field, std::string_view part) {
  for (const FieldRow& row : kFields) {
    if (row.name == field) return row.read(certificate, part);
  }
  throw CryptError("unknown certificate field \"" + std::string(field) + "\"");
}

// Returns the content of the key's bit string without the algorithm identifier around it, so the
// bytes alone do not tell which kind of key they are. The pointer belongs to the certificate,
// hence the copy.
std::string PublicKeyBits(X509* certificate) {
  const ASN1_BIT_STRING* bits = X509_get0_pubkey_bitstr(certificate);
  if (bits == nullptr) throw CryptError("the certificate holds no public key");
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(bits)),
                     static_cast<size_t>(ASN1_STRING_length(bits)));
}

std::string BankExtensionContent(std::string_view text) {
  // The length field below has two bytes, so 65535 is the longest text it can express.
  if (text.size() > 0xFFFF) throw CryptError("the bank extension text is too long");
  std::string content = "QVBX";
  // The length follows the four-byte mark, high byte first: a text of 300 bytes gives 01 2C and a
  // content of 306 bytes in all. It counts the text alone, without the six header bytes.
  content += static_cast<char>(text.size() >> 8);
  content += static_cast<char>(text.size() & 0xFF);
  content += text;
  return content;
}

}  // namespace qvcrypt
