// CCertificate: one X.509 certificate (DER) with its RSA public key. CCertChain: the host's
// certificates in the order they were added (the host's own first), as the handshake receives
// them; the connection set-up hands ConcatDer() to the crypto library's trust check.
//
// Additions are serialised by the chain's mutex; Get and ConcatDer take no lock (a chain
// belongs to one channel).
#pragma once

#include <openssl/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "comm/crypto/key_holder.h"

namespace qvcom {

inline constexpr size_t kMaxCertificateDerLength = 2048;

class CCertificate {
 public:
  CCertificate() = default;
  ~CCertificate();
  CCertificate(const CCertificate&) = delete;
  CCertificate& operator=(const CCertificate&) = delete;

  // The bytes the certificate at the start of the text takes (so that the next certificate of a
  // chain starts there), or -1: no certificate, one of 2048 bytes or more, or a key that is no
  // RSA key.
  int Load(std::string_view der);

  bool HasCertificate() const { return certificate_ != nullptr; }
  const std::string& Der() const { return der_; }
  const CKeyHolder& PublicKey() const { return publicKey_; }

 private:
  void Clear();

  X509* certificate_ = nullptr;
  std::string der_;
  CKeyHolder publicKey_;
};

class CCertChain {
 public:
  // The number of certificates after the addition, 0 when it is already in the chain, -1 when
  // the text does not begin with a usable certificate.
  int AddCert(std::string_view der);
  // Adds the certificates of the text one by one, while whole certificates remain.
  void AddChain(std::string_view der);
  // The entry; nullptr when it holds no certificate; BException "invalid index of certchain"
  // outside the chain.
  const CCertificate* Get(int index) const;
  int Count() const { return static_cast<int>(entries_.size()); }
  std::string ConcatDer() const;

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<CCertificate>> entries_;
};

}  // namespace qvcom
