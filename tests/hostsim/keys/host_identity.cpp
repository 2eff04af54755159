#include "hostsim/keys/host_identity.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "comm/support/test_keys.h"

namespace hostsim {

HostIdentity::HostIdentity(unsigned bits) : key_(EVP_RSA_gen(bits)) {
  if (key_ == nullptr) throw std::runtime_error("host key cannot be made");
  certificate_ = comm_test::SelfSignedDer(key_, "qvhostsim");
}

HostIdentity::~HostIdentity() { EVP_PKEY_free(key_); }

std::string HostIdentity::Sign(std::string_view data) const {
  return comm_test::SignSha1(key_, data);
}

std::string HostIdentity::Decrypt(std::string_view data) const {
  return comm_test::RsaDecrypt(key_, data);
}

}  // namespace hostsim
