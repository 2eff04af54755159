#include "hostsim/keys/host_identity.h"

#include <openssl/evp.h>

#include "comm/session/handshake.h"
#include "comm/support/test_keys.h"

namespace hostsim {
namespace {

// The identifier the client's crypto library gives a kept chain: the first four bytes of its
// SHA-256 in upper-case hexadecimal digits.
std::string KeptChainId(const std::string& chain) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(chain.data(), chain.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    id += kDigits[digest[i] >> 4];
    id += kDigits[digest[i] & 0x0F];
  }
  return id;
}

}  // namespace

HostIdentity::HostIdentity(const std::string& pkiFolder)
    : key_(ReadPkiKey(pkiFolder, "handshake")),
      chain_(ReadPkiFile(pkiFolder, "handshake_chain.der")),
      chainNumber_(qvcom::ChainNumber(KeptChainId(chain_))) {}

std::string HostIdentity::Sign(std::string_view data) const {
  return comm_test::SignSha1(key_.get(), data);
}

std::string HostIdentity::Decrypt(std::string_view data) const {
  return comm_test::RsaDecrypt(key_.get(), data);
}

}  // namespace hostsim
