/*
 * Parses DER certificates and gathers them into a chain without duplicates. CCertificate::Load
 * works on a local X509 and takes it over only once its checks have passed. CCertChain uses Load
 * both to admit an entry and to learn how far to advance in a concatenated text.
 */
#include "comm/crypto/cert_chain.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include "comm/crypto/crypto_exception.h"
#include "comm/crypto/openssl_context.h"

namespace qvcom {

CCertificate::~CCertificate() { Clear(); }

void CCertificate::Clear() {
  X509_free(certificate_);
  certificate_ = nullptr;
  der_.clear();
}

int CCertificate::Load(std::string_view der) {
  Clear();
  X509* parsed = X509_new_ex(ChannelCryptoContext(), nullptr);
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  if (parsed == nullptr || d2i_X509(&parsed, &cursor, static_cast<long>(der.size())) == nullptr) {
    X509_free(parsed);
    // OpenSSL's error queue belongs to the thread, so a leftover entry could be mistaken for the
    // failure of a later call.
    ERR_clear_error();
    return -1;
  }
  // d2i_X509 moves the cursor past the one certificate it read: in a text of 900 and 700 bytes
  // this gives 900.
  const long length = cursor - reinterpret_cast<const unsigned char*>(der.data());
  EVP_PKEY* key = X509_get0_pubkey(parsed);
  unsigned char* keyDer = nullptr;
  // The key is borrowed from the certificate and not freed, while i2d_PUBKEY allocates keyDer,
  // which is released below.
  const int keyLength = key != nullptr && EVP_PKEY_is_a(key, "RSA") ? i2d_PUBKEY(key, &keyDer) : -1;
  bool ok = length > 0 && static_cast<size_t>(length) < kMaxCertificateDerLength && keyLength > 0;
  if (ok) {
    try {
      ok = publicKey_.Load(std::string_view(reinterpret_cast<char*>(keyDer), keyLength)) > 0;
    } catch (const BException&) {
      ok = false;
    }
  }
  OPENSSL_free(keyDer);
  ERR_clear_error();
  if (!ok) {
    X509_free(parsed);
    return -1;
  }
  certificate_ = parsed;
  der_ = der.substr(0, length);
  return static_cast<int>(length);
}

int CCertChain::AddCert(std::string_view der) {
  std::lock_guard lock(mutex_);
  auto entry = std::make_unique<CCertificate>();
  if (entry->Load(der) < 0) return -1;
  // Der() holds just the certificate's own bytes, so whatever follows it in the text cannot hide a
  // duplicate.
  for (const auto& existing : entries_)
    if (existing->Der() == entry->Der()) return 0;
  entries_.push_back(std::move(entry));
  return static_cast<int>(entries_.size());
}

void CCertChain::AddChain(std::string_view der) {
  while (!der.empty()) {
    // AddCert returns a count, not a length, so a scratch parse finds the step; a duplicate is
    // passed over and the walk goes on.
    CCertificate scratch;
    const int length = scratch.Load(der);
    if (length <= 0) return;
    AddCert(der);
    if (der.size() < static_cast<size_t>(length)) return;
    der.remove_prefix(length);
  }
}

const CCertificate* CCertChain::Get(int index) const {
  if (index < 0 || index >= Count()) throw BException("invalid index of certchain");
  const CCertificate* entry = entries_[index].get();
  return entry->HasCertificate() ? entry : nullptr;
}

std::string CCertChain::ConcatDer() const {
  std::string all;
  for (const auto& entry : entries_) all += entry->Der();
  return all;
}

}  // namespace qvcom
