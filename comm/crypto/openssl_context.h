// The layer's own OpenSSL library context with the default provider. OpenSSL's default context
// is never touched, so a host program that uses OpenSSL itself sees nothing of ours. Made on
// first use (thread-safe), freed at unload or exit.
#pragma once

#include <openssl/types.h>

namespace qvcom {

// The context; BException when it cannot be set up.
OSSL_LIB_CTX* ChannelCryptoContext();

}  // namespace qvcom
