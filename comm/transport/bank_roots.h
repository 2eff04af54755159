// The bank's root certificates, trusted for HTTPS beside the system's roots: parsed once from
// their bytes, then added to the certificate store of every TLS context that libcurl makes for a
// connection. The one place where the bank's roots meet TLS; every HTTPS request of the system
// goes through HttpClient, which holds one of these.
//
// Threads: read-only after construction, so any thread may add the roots to a store.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

typedef struct x509_st X509;

namespace qvcom {

class BankRoots {
 public:
  // `bytes`: PEM certificates, or DER certificates one after another; may be empty. Bytes that
  // hold no certificate give no roots (only the system's are trusted then).
  explicit BankRoots(std::string_view bytes = {});
  ~BankRoots();
  BankRoots(const BankRoots&) = delete;
  BankRoots& operator=(const BankRoots&) = delete;

  size_t size() const { return certificates_.size(); }

  // Adds every root to the certificate store of the TLS context (an SSL_CTX*).
  void AddTo(void* sslContext) const;

 private:
  std::vector<X509*> certificates_;
};

}  // namespace qvcom
