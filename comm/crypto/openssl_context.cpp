/*
 * Creates one private OpenSSL context with its provider on the first call and hands the same
 * pointer to every caller. The constructor only records a failure; Get throws it, so the attempt
 * is not repeated and each later call throws again.
 */
#include "comm/crypto/openssl_context.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include "comm/crypto/crypto_exception.h"

namespace qvcom {
namespace {

class ContextHolder {
 public:
  ContextHolder() : context_(OSSL_LIB_CTX_new()) {
    if (context_ != nullptr) provider_ = OSSL_PROVIDER_load(context_, "default");
    ERR_clear_error();
  }
  ~ContextHolder() {
    // The provider belongs to the context, so it is unloaded first.
    if (provider_ != nullptr) OSSL_PROVIDER_unload(provider_);
    OSSL_LIB_CTX_free(context_);
  }
  ContextHolder(const ContextHolder&) = delete;
  ContextHolder& operator=(const ContextHolder&) = delete;

  OSSL_LIB_CTX* Get() const {
    if (context_ == nullptr || provider_ == nullptr)
      throw BException("OpenSSL library context cannot be made");
    return context_;
  }

 private:
  OSSL_LIB_CTX* context_;
  OSSL_PROVIDER* provider_ = nullptr;
};

}  // namespace

OSSL_LIB_CTX* ChannelCryptoContext() {
  static ContextHolder holder;
  return holder.Get();
}

}  // namespace qvcom
