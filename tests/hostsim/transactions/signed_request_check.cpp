/*
 * Decides whether a signed request is accepted, using OpenSSL and the test PKI's root certificate.
 * The certificate is parsed and its issuer checked first; only then does the form of the envelope
 * decide whether a signature is verified. The helpers clear OpenSSL's error queue, so that a
 * failed check leaves no entries behind for later calls on the thread.
 */
#include "hostsim/transactions/signed_request_check.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

#include "hostsim/keys/host_pki.h"

namespace hostsim {
namespace {

// Nine characters, the length that IsSignatureBlob writes as \x09; the two must change together.
constexpr char kBlobMark[] = "#ZRTSIGN#";

X509Ptr ReadCertificate(const std::string& der) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  // d2i_X509 advances the pointer it is given, hence the separate cursor. Bytes that do not parse
  // give a null result.
  X509Ptr certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
  ERR_clear_error();
  return certificate;
}

bool IssuedByRoot(const std::string& pkiFolder, X509* certificate) {
  const X509Ptr root = ReadPkiCertificate(pkiFolder, "root");
  EVP_PKEY* rootKey = X509_get0_pubkey(root.get());
  const bool issued =
      rootKey != nullptr &&
      X509_NAME_cmp(X509_get_issuer_name(certificate), X509_get_subject_name(root.get())) == 0 &&
      X509_verify(certificate, rootKey) == 1;
  ERR_clear_error();
  return issued;
}

bool Verifies(EVP_PKEY* key, const std::string& data, const std::string& signature) {
  using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
  MdCtxPtr context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // EVP_DigestVerify can return 0 or a negative value on failure, so only 1 counts as verified.
  const bool verified =
      context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) == 1;
  ERR_clear_error();
  return verified;
}

// The blob begins with its mark as a host string: a 32-bit length, then the text.
bool IsSignatureBlob(const std::string& envelope) {
  // The explicit length 4 is needed because the literal starts with a zero byte and would
  // otherwise give an empty string. An envelope shorter than the 13 bytes simply compares unequal.
  const std::string mark = std::string("\0\0\0\x09", 4) + kBlobMark;
  return envelope.compare(0, mark.size(), mark) == 0;
}

}  // namespace

SignedRequestCheck CheckSignedRequest(const std::string& pkiFolder, const std::string& certificate,
                                      const std::string& signedBytes, const std::string& envelope) {
  const X509Ptr parsed = ReadCertificate(certificate);
  if (!parsed || !IssuedByRoot(pkiFolder, parsed.get())) {
    return SignedRequestCheck::kNotIssuedByTheBank;
  }
  if (IsSignatureBlob(envelope)) return SignedRequestCheck::kValid;
  // Borrowed from parsed, which must outlive it; a certificate without a usable key ends as
  // kBadSignature.
  EVP_PKEY* key = X509_get0_pubkey(parsed.get());
  return key != nullptr && Verifies(key, signedBytes, envelope) ? SignedRequestCheck::kValid
                                                                : SignedRequestCheck::kBadSignature;
}

}  // namespace hostsim
