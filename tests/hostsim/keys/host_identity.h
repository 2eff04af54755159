// The simulated host's RSA key and its self-signed certificate (DER), made in memory when the
// host starts: a test key, never stored.
#pragma once

#include <openssl/types.h>

#include <string>
#include <string_view>

namespace hostsim {

class HostIdentity {
 public:
  explicit HostIdentity(unsigned bits = 1024);
  ~HostIdentity();
  HostIdentity(const HostIdentity&) = delete;
  HostIdentity& operator=(const HostIdentity&) = delete;

  const std::string& CertificateDer() const { return certificate_; }
  // The RSA SHA-1 signature of the data.
  std::string Sign(std::string_view data) const;
  // RSA PKCS #1 v1.5 decryption with the private key; empty on failure.
  std::string Decrypt(std::string_view data) const;

 private:
  EVP_PKEY* key_;
  std::string certificate_;
};

}  // namespace hostsim
