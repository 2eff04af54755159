// The simulated host's channel identity: the handshake key and its certificate chain (the host's
// certificate, then its authority's) from the test PKI, and the chain's identifier and number as
// the client's crypto library names a kept chain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hostsim/keys/host_pki.h"

namespace hostsim {

class HostIdentity {
 public:
  // Loads the PKI folder's handshake key and chain.
  explicit HostIdentity(const std::string& pkiFolder = DefaultPkiFolder());

  // The chain the handshake sends.
  const std::string& ChainDer() const { return chain_; }
  // The number under which the client names this chain once it has kept it.
  int32_t ChainNumber() const { return chainNumber_; }
  // The RSA SHA-1 signature of the data.
  std::string Sign(std::string_view data) const;
  // RSA PKCS #1 v1.5 decryption with the private key; empty on failure.
  std::string Decrypt(std::string_view data) const;

 private:
  PkeyPtr key_;
  std::string chain_;
  int32_t chainNumber_ = 0;
};

}  // namespace hostsim
