// Ciphers, digests, MACs and key derivations over the library's OpenSSL context.
#include "ciphers.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

#include "crypt_error.h"
#include "crypto_context.h"

namespace qvcrypt {
namespace {

constexpr size_t kRc4MaxKeyBytes = 256;

// Lets the context be released when a set-up or cipher step throws midway.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// OpenSSL's cipher calls take lengths as int, so a larger size is refused here instead of being
// narrowed.
int CheckedInt(size_t size) {
  if (size > static_cast<size_t>(INT_MAX)) throw CryptError("data too long");
  return static_cast<int>(size);
}

CipherCtx NewCipherCtx() {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) ThrowOpenSslError("cipher context");
  return ctx;
}

// Runs a stream-like cipher (no padding) over the data; the key length is set explicitly so that
// ciphers of variable key length (RC4) take the whole key.
std::string RunCipher(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv,
                      std::string_view data, bool encrypt) {
  CipherCtx ctx = NewCipherCtx();
  const int enc = encrypt ? 1 : 0;
  // Initialisation takes two steps: the first call only selects the cipher, so that the key length
  // can be changed before the second call reads the key. With a single call RC4 would read its
  // default key length whatever the size of the key given. Ciphers of fixed key length reject a
  // different size at the middle step.
  if (EVP_CipherInit_ex2(ctx.get(), cipher, nullptr, nullptr, enc, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_key_length(ctx.get(), CheckedInt(key.size())) != 1 ||
      EVP_CipherInit_ex2(ctx.get(), nullptr, Bytes(key), iv.empty() ? nullptr : Bytes(iv), enc,
                         nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    ThrowOpenSslError("cipher set-up");
  }
  // The spare block is the room OpenSSL may ask for beyond the input; the resize below cuts the
  // text back to the bytes really written.
  std::string out(data.size() + EVP_MAX_BLOCK_LENGTH, '\0');
  int written = 0;
  int tail = 0;
  if (EVP_CipherUpdate(ctx.get(), Bytes(out), &written, Bytes(data), CheckedInt(data.size())) !=
          1 ||
      EVP_CipherFinal_ex(ctx.get(), Bytes(out) + written, &tail) != 1) {
    ThrowOpenSslError("cipher");
  }
  out.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
  if (out.size() != data.size()) throw CryptError("cipher changed the length of the data");
  return out;
}

const EVP_MD* DigestOf(DigestKind kind) {
  const Algorithms& algorithms = CryptoAlgorithms();
  switch (kind) {
    case DigestKind::kMd5:
      return algorithms.md5;
    case DigestKind::kSha1:
      return algorithms.sha1;
    case DigestKind::kSha256:
      return algorithms.sha256;
  }
  throw CryptError("unknown digest");
}

// EVP_Q_mac looks the digest up by name in the context, while Digest uses the fetched object from
// DigestOf, so a new kind needs a case in both functions.
const char* DigestName(DigestKind kind) {
  switch (kind) {
    case DigestKind::kMd5:
      return "MD5";
    case DigestKind::kSha1:
      return "SHA1";
    case DigestKind::kSha256:
      return "SHA256";
  }
  return "";
}

// The parameters only point at the caller's variables, which must stay alive until this returns.
// The context is freed before the result is tested so that the throw does not leak it.
std::string DeriveWithKdf(EVP_KDF* kdf, const char* name, OSSL_PARAM* params, size_t size) {
  EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
  if (ctx == nullptr) ThrowOpenSslError(name);
  std::string out(size, '\0');
  const int ok = EVP_KDF_derive(ctx, Bytes(out), out.size(), params);
  EVP_KDF_CTX_free(ctx);
  if (ok != 1) ThrowOpenSslError(name);
  return out;
}

}  // namespace

std::string Rc4(std::string_view data, std::string_view key) {
  if (key.empty()) throw CryptError("RC4 needs a key");
  if (key.size() > kRc4MaxKeyBytes) key = key.substr(0, kRc4MaxKeyBytes);
  // Tested after the key, so an empty key is refused even when there is nothing to encipher.
  if (data.empty()) return {};
  return RunCipher(CryptoAlgorithms().rc4, key, {}, data, true);
}

std::string Mode513(std::string_view data, std::string_view key) {
  if (key.empty()) throw CryptError("the symmetric cipher needs a key");
  // Hashing turns a key text of any length into the 32 bytes that AES-256 needs, so the key length
  // set in RunCipher fits.
  const std::string aesKey =
      Digest(std::string("QVCrypt mode 513") + std::string(key), DigestKind::kSha256);
  if (data.empty()) return {};
  const std::string counter(16, '\0');
  // The direction can be fixed to encrypt because counter mode XORs the same key stream both ways.
  return RunCipher(CryptoAlgorithms().aes256_ctr, aesKey, counter, data, true);
}

std::string DesCfb(std::string_view data, std::string_view key, bool encrypt) {
  if (key.size() != 8) throw CryptError("a DES key has 8 bytes");
  if (data.empty()) return {};
  const std::string iv(8, '\0');
  // Unlike in the two functions above, the direction matters: cipher feedback feeds the ciphertext
  // back, which is the output when enciphering and the input when deciphering.
  return RunCipher(CryptoAlgorithms().des_cfb, key, iv, data, encrypt);
}

std::string Digest(std::string_view data, DigestKind kind) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out, &size, DigestOf(kind), nullptr) != 1) {
    ThrowOpenSslError("digest");
  }
  return std::string(reinterpret_cast<const char*>(out), size);
}

std::string Hmac(std::string_view data, std::string_view key, DigestKind kind) {
  unsigned char out[EVP_MAX_MD_SIZE];
  size_t size = 0;
  // An empty view may carry a null pointer, which OpenSSL takes as no key supplied. Pointing at
  // this byte with length 0 makes it a real key of zero length.
  static const unsigned char kNoKey = 0;
  const unsigned char* keyBytes = key.empty() ? &kNoKey : Bytes(key);
  if (EVP_Q_mac(CryptoAlgorithms().context, "HMAC", nullptr, DigestName(kind), nullptr, keyBytes,
                key.size(), Bytes(data), data.size(), out, sizeof out, &size) == nullptr) {
    ThrowOpenSslError("HMAC");
  }
  return std::string(reinterpret_cast<const char*>(out), size);
}

std::string Pbkdf2(std::string_view password, std::string_view salt, unsigned iterations,
                   size_t size) {
  // The parameter constructors take non-const pointers and store them without copying, so these
  // local copies must outlive the derivation.
  std::string passwordCopy(password), saltCopy(salt);
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, passwordCopy.data(),
                                        passwordCopy.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), saltCopy.size()),
      OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iterations), OSSL_PARAM_construct_end()};
  return DeriveWithKdf(CryptoAlgorithms().pbkdf2, "PBKDF2", params, size);
}

std::string Base64Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  // The limit keeps the encoded length within int: at most 1610612733 bytes are accepted, which
  // encode to 4 * 536870911 = 2147483644 characters.
  if (bytes.size() > static_cast<size_t>(INT_MAX) / 4 * 3) throw CryptError("too many bytes");
  // The extra byte is for the terminating zero that EVP_EncodeBlock writes but does not count.
  // Five bytes reserve 4 * 2 + 1 = 9 characters, and the resize to n leaves 8.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(Bytes(text), reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string RandomBytes(size_t size) {
  std::string out(size, '\0');
  if (size != 0 && RAND_bytes_ex(CryptoAlgorithms().context, Bytes(out), size, 0) != 1) {
    ThrowOpenSslError("random generator");
  }
  return out;
}

}  // namespace qvcrypt
