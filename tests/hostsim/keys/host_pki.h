// The simulated host's halves of the test PKI that the build makes (tools/test_pki): key stores
// whose private keys lie under the PIN of the folder's file "pin", and the chain files.
#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>

namespace hostsim {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const;
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct X509Free {
  void operator()(X509* certificate) const;
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// The build's PKI folder, with a closing "/".
std::string DefaultPkiFolder();

// A file of the PKI folder; std::runtime_error naming it when it cannot be read.
std::string ReadPkiFile(const std::string& pkiFolder, const std::string& relative);
// The private key of a key store of the folder (e.g. "handshake"), opened with the PIN of the
// folder's file pinFile (the user key's is "user_pin").
PkeyPtr ReadPkiKey(const std::string& pkiFolder, const std::string& store,
                   const std::string& pinFile = "pin");
// The certificate of a key store of the folder.
X509Ptr ReadPkiCertificate(const std::string& pkiFolder, const std::string& store);

}  // namespace hostsim
