// The library's OpenSSL context and its fetched algorithms.
#include "crypto_context.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include <string>

#include "crypt_error.h"

namespace qvcrypt {
namespace {

// Owns the context and the algorithms. A function-local static: its destructor is registered
// after OpenSSL's own exit handler (OpenSSL initialises inside the constructor), so it runs first
// at exit, and it runs at dlclose when the library is unloaded earlier.
class ContextHolder {
 public:
  // Records a failure instead of throwing. A throwing constructor would leave the static unmade,
  // so its destructor would not free what was already loaded and each later call would repeat the
  // set-up.
  ContextHolder() {
    algorithms_.context = OSSL_LIB_CTX_new();
    if (algorithms_.context == nullptr) return;
    // Loaded explicitly because OpenSSL stops supplying the default provider by itself once
    // another provider is loaded into the context.
    default_ = OSSL_PROVIDER_load(algorithms_.context, "default");
    legacy_ = OSSL_PROVIDER_load(algorithms_.context, "legacy");
    if (default_ == nullptr || legacy_ == nullptr) {
      error_ = "OpenSSL provider \"" + std::string(default_ == nullptr ? "default" : "legacy") +
               "\" cannot be loaded";
      // Keeps these errors from turning up in the text of a later, unrelated ThrowOpenSslError on
      // this thread.
      ERR_clear_error();
      return;
    }
    OSSL_LIB_CTX* ctx = algorithms_.context;
    algorithms_.rc4 = EVP_CIPHER_fetch(ctx, "RC4", nullptr);
    algorithms_.des_cfb = EVP_CIPHER_fetch(ctx, "DES-CFB", nullptr);
    algorithms_.aes256_ctr = EVP_CIPHER_fetch(ctx, "AES-256-CTR", nullptr);
    algorithms_.aes256_gcm = EVP_CIPHER_fetch(ctx, "AES-256-GCM", nullptr);
    algorithms_.md5 = EVP_MD_fetch(ctx, "MD5", nullptr);
    algorithms_.sha1 = EVP_MD_fetch(ctx, "SHA1", nullptr);
    algorithms_.sha256 = EVP_MD_fetch(ctx, "SHA256", nullptr);
    algorithms_.pbkdf2 = EVP_KDF_fetch(ctx, "PBKDF2", nullptr);
    if (!algorithms_.rc4 || !algorithms_.des_cfb || !algorithms_.aes256_ctr ||
        !algorithms_.aes256_gcm || !algorithms_.md5 || !algorithms_.sha1 || !algorithms_.sha256 ||
        !algorithms_.pbkdf2) {
      error_ = "OpenSSL lacks an algorithm the library needs";
      ERR_clear_error();
    }
  }

  // Releases in reverse order of dependence: algorithms, then their providers, then the context.
  // After a partial set-up the algorithm pointers not reached are null, which OpenSSL's free
  // functions accept.
  ~ContextHolder() {
    EVP_CIPHER_free(algorithms_.rc4);
    EVP_CIPHER_free(algorithms_.des_cfb);
    EVP_CIPHER_free(algorithms_.aes256_ctr);
    EVP_CIPHER_free(algorithms_.aes256_gcm);
    EVP_MD_free(algorithms_.md5);
    EVP_MD_free(algorithms_.sha1);
    EVP_MD_free(algorithms_.sha256);
    EVP_KDF_free(algorithms_.pbkdf2);
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
    if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
    OSSL_LIB_CTX_free(algorithms_.context);
  }

  ContextHolder(const ContextHolder&) = delete;
  ContextHolder& operator=(const ContextHolder&) = delete;

  const Algorithms& Get() const {
    // Needs its own test because the constructor returns without setting error_ in this case.
    if (algorithms_.context == nullptr) throw CryptError("OpenSSL library context cannot be made");
    if (!error_.empty()) throw CryptError(error_);
    return algorithms_;
  }

 private:
  Algorithms algorithms_;
  OSSL_PROVIDER* default_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
  // Empty while no provider or algorithm failed; once set, it is thrown at every call for the
  // holder's lifetime.
  std::string error_;
};

}  // namespace

const Algorithms& CryptoAlgorithms() {
  static ContextHolder holder;
  return holder.Get();
}

void ThrowOpenSslError(const char* what) {
  std::string text = what;
  char buffer[256];
  unsigned long code;
  bool first = true;
  // Takes the oldest error first and empties the queue. Two queued errors give "what: first;
  // second", and an empty queue leaves just "what".
  while ((code = ERR_get_error()) != 0) {
    ERR_error_string_n(code, buffer, sizeof buffer);
    text += first ? ": " : "; ";
    text += buffer;
    first = false;
  }
  throw CryptError(text);
}

}  // namespace qvcrypt
