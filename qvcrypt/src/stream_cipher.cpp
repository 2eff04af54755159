// HKDF and AES-GCM of the encrypted streams, with contexts kept per thread.
#include "stream_cipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>

#include "crypt_error.h"
#include "crypto_context.h"

namespace qvcrypt {
namespace {

constexpr size_t kHashSize = 32;
constexpr size_t kHashBlockSize = 64;
constexpr size_t kMaxHkdfSize = 255 * kHashSize;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

int CheckedInt(size_t size) {
  if (size > static_cast<size_t>(INT_MAX)) throw CryptError("data too long");
  return static_cast<int>(size);
}

// Bytes of key material, wiped when they go out of scope.
template <size_t N>
struct SecretBytes {
  unsigned char bytes[N] = {};
  SecretBytes() = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { OPENSSL_cleanse(bytes, N); }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes), N}; }
};

// The calling thread's contexts, made on first use and freed when the thread ends. A context
// whose call failed half-way is dropped, so that the next call starts from a fresh one.
struct ThreadContexts {
  EVP_MD_CTX* digest = nullptr;
  EVP_CIPHER_CTX* seal = nullptr;
  EVP_CIPHER_CTX* open = nullptr;

  ThreadContexts() = default;
  ThreadContexts(const ThreadContexts&) = delete;
  ThreadContexts& operator=(const ThreadContexts&) = delete;
  ~ThreadContexts() {
    EVP_MD_CTX_free(digest);
    EVP_CIPHER_CTX_free(seal);
    EVP_CIPHER_CTX_free(open);
  }
};

thread_local ThreadContexts t_contexts;

// Runs call on one of the thread's contexts; when it fails, the context is freed.
template <typename Context, typename Free, typename Call>
auto OnContext(Context*& slot, Free free, Call&& call) {
  try {
    return call();
  } catch (...) {
    free(slot);
    slot = nullptr;
    throw;
  }
}

EVP_MD_CTX* DigestContext() {
  if (t_contexts.digest == nullptr) t_contexts.digest = EVP_MD_CTX_new();
  if (t_contexts.digest == nullptr) ThrowOpenSslError("digest context");
  return t_contexts.digest;
}

// AES-256-GCM for one direction; later calls only set the key and the nonce.
EVP_CIPHER_CTX* GcmContext(bool seal) {
  EVP_CIPHER_CTX*& slot = seal ? t_contexts.seal : t_contexts.open;
  if (slot != nullptr) return slot;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) ThrowOpenSslError("cipher context");
  if (EVP_CipherInit_ex2(ctx, CryptoAlgorithms().aes256_gcm, nullptr, nullptr, seal ? 1 : 0,
                         nullptr) != 1 ||
      EVP_CIPHER_CTX_get_iv_length(ctx) != static_cast<int>(kGcmNonceSize)) {
    EVP_CIPHER_CTX_free(ctx);
    ThrowOpenSslError("AES-GCM set-up");
  }
  return slot = ctx;
}

// SHA-256 of the parts, one after the other.
void Sha256(EVP_MD_CTX* ctx, std::initializer_list<std::string_view> parts, unsigned char* out) {
  bool ok = EVP_DigestInit_ex2(ctx, CryptoAlgorithms().sha256, nullptr) == 1;
  for (std::string_view part : parts) {
    ok = ok && EVP_DigestUpdate(ctx, part.data(), part.size()) == 1;
  }
  unsigned int written = 0;
  if (!ok || EVP_DigestFinal_ex(ctx, out, &written) != 1 || written != kHashSize) {
    ThrowOpenSslError("SHA-256");
  }
}

// HMAC-SHA256 (RFC 2104) of the three message parts one after the other under key: SHA-256 of
// the key block XOR opad followed by SHA-256 of the key block XOR ipad and the message. Built on
// the thread's digest context, where OpenSSL's HMAC sets up three digest contexts per key.
void Hmac(std::string_view key, std::string_view first, std::string_view second,
          std::string_view third, unsigned char* out) {
  OnContext(t_contexts.digest, EVP_MD_CTX_free, [&] {
    EVP_MD_CTX* ctx = DigestContext();
    SecretBytes<kHashBlockSize> block;
    if (key.size() > kHashBlockSize) {
      Sha256(ctx, {key}, block.bytes);
    } else {
      std::copy(key.begin(), key.end(), block.bytes);
    }
    SecretBytes<kHashBlockSize> pad;
    SecretBytes<kHashSize> inner;
    for (size_t i = 0; i < kHashBlockSize; ++i) pad.bytes[i] = block.bytes[i] ^ 0x36;
    Sha256(ctx, {pad.text(), first, second, third}, inner.bytes);
    for (size_t i = 0; i < kHashBlockSize; ++i) pad.bytes[i] = block.bytes[i] ^ 0x5c;
    Sha256(ctx, {pad.text(), inner.text()}, out);
  });
}

void StartGcm(EVP_CIPHER_CTX* ctx, bool seal, std::string_view key, std::string_view nonce,
              std::string_view aad) {
  if (key.size() != kGcmKeySize) throw CryptError("an AES-256 key has 32 bytes");
  if (nonce.size() != kGcmNonceSize) throw CryptError("an AES-GCM nonce has 12 bytes");
  int written = 0;
  if (EVP_CipherInit_ex2(ctx, nullptr, Bytes(key), Bytes(nonce), seal ? 1 : 0, nullptr) != 1 ||
      (!aad.empty() &&
       EVP_CipherUpdate(ctx, nullptr, &written, Bytes(aad), CheckedInt(aad.size())) != 1)) {
    ThrowOpenSslError("AES-GCM set-up");
  }
}

}  // namespace

std::string Hkdf(std::string_view key, std::string_view salt, std::string_view label, size_t size) {
  if (size > kMaxHkdfSize) throw CryptError("HKDF output too long");
  // Extract; an absent salt is a block of zero bytes.
  const unsigned char zeros[kHashSize] = {};
  SecretBytes<kHashSize> prk;
  Hmac(salt.empty() ? std::string_view(reinterpret_cast<const char*>(zeros), kHashSize) : salt, key,
       {}, {}, prk.bytes);
  // Expand: T(i) = HMAC(PRK, T(i-1) | label | i), T(0) empty.
  std::string out(size, '\0');
  SecretBytes<kHashSize> previous;
  SecretBytes<kHashSize> next;
  for (size_t done = 0, counter = 1; done < size; ++counter) {
    const char index = static_cast<char>(counter);
    Hmac(prk.text(), counter == 1 ? std::string_view() : previous.text(), label,
         std::string_view(&index, 1), next.bytes);
    const size_t count = std::min(kHashSize, size - done);
    std::memcpy(out.data() + done, next.bytes, count);
    std::memcpy(previous.bytes, next.bytes, kHashSize);
    done += count;
  }
  return out;
}

void AesGcmSealTo(std::string& out, std::string_view key, std::string_view nonce,
                  std::string_view aad, std::string_view plain) {
  OnContext(t_contexts.seal, EVP_CIPHER_CTX_free, [&] {
    EVP_CIPHER_CTX* ctx = GcmContext(true);
    StartGcm(ctx, true, key, nonce, aad);
    const size_t start = out.size();
    out.resize(start + plain.size() + kGcmTagSize);
    auto* cipher = reinterpret_cast<unsigned char*>(out.data()) + start;
    int written = 0;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx, cipher, &written, Bytes(plain), CheckedInt(plain.size())) != 1) {
      ThrowOpenSslError("AES-GCM");
    }
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx, cipher + written, &tail) != 1 ||
        static_cast<size_t>(written + tail) != plain.size() ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kGcmTagSize, cipher + plain.size()) != 1) {
      ThrowOpenSslError("AES-GCM");
    }
  });
}

std::string AesGcmOpen(std::string_view key, std::string_view nonce, std::string_view aad,
                       std::string_view sealed) {
  if (sealed.size() < kGcmTagSize) throw CryptError("the stream is cut short");
  const std::string_view cipherText = sealed.substr(0, sealed.size() - kGcmTagSize);
  unsigned char tag[kGcmTagSize];
  std::memcpy(tag, sealed.data() + cipherText.size(), kGcmTagSize);
  return OnContext(t_contexts.open, EVP_CIPHER_CTX_free, [&] {
    EVP_CIPHER_CTX* ctx = GcmContext(false);
    StartGcm(ctx, false, key, nonce, aad);
    std::string out(cipherText.size(), '\0');
    auto* plain = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (!cipherText.empty() && EVP_DecryptUpdate(ctx, plain, &written, Bytes(cipherText),
                                                 CheckedInt(cipherText.size())) != 1) {
      ThrowOpenSslError("AES-GCM");
    }
    int tail = 0;
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx, plain + written, &tail) != 1 ||
        static_cast<size_t>(written + tail) != cipherText.size()) {
      ERR_clear_error();
      throw CryptError("the stream is damaged or was written with another key");
    }
    return out;
  });
}

}  // namespace qvcrypt
