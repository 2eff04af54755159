/*
 * Holds one parsed RSA public key and runs the two operations that need it, encryption and
 * signature verification. Load parses into an OpenSSL key and keeps the exact encoded bytes beside
 * it; the free functions borrow that key through Key() and never own it. The holder frees the key
 * when it is replaced or destroyed, so a borrowed pointer is good only until the next Load.
 */
#include "comm/crypto/key_holder.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "comm/crypto/crypto_exception.h"
#include "comm/crypto/crypto_primitives.h"
#include "comm/crypto/openssl_context.h"

namespace qvcom {

CKeyHolder::CKeyHolder(int algorithm, int keyType, std::string_view der) {
  // A text of 0 or 1 bytes leaves the holder empty, and so does one over the size limit, because
  // the -1 from Load is dropped here. HasKey tells the difference from a loaded key.
  if (der.size() > 1) Load(der, algorithm, keyType);
}

CKeyHolder::~CKeyHolder() { Release(); }

void CKeyHolder::Release() {
  EVP_PKEY_free(key_);
  key_ = nullptr;
  der_.clear();
}

int CKeyHolder::Load(std::string_view der, int /*algorithm*/, int /*keyType*/) {
  if (der.size() > kMaxKeyDerLength) return -1;
  // The old key goes before the parse, so a failed parse leaves the holder empty and not with its
  // former key.
  Release();
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  EVP_PKEY* key = d2i_PUBKEY_ex(nullptr, &cursor, static_cast<long>(der.size()),
                                ChannelCryptoContext(), nullptr);
  if (key == nullptr || !EVP_PKEY_is_a(key, "RSA")) {
    EVP_PKEY_free(key);
    ERR_clear_error();
    throw BException("public key load err");
  }
  key_ = key;
  // d2i_PUBKEY_ex moves the cursor just past the key, so the distance is the encoded length: a
  // 294-byte key followed by 6 other bytes gives 294.
  const long length = cursor - reinterpret_cast<const unsigned char*>(der.data());
  if (length > 0 && static_cast<size_t>(length) <= der.size()) der_ = der.substr(0, length);
  return static_cast<int>(length);
}

int CKeyHolder::ModulusSize() const { return key_ != nullptr ? EVP_PKEY_get_size(key_) : 0; }

int RsaEncrypt(const CKeyHolder& key, std::string_view data, std::string* result) {
  // PKCS #1 v1.5 padding takes at least 11 bytes, so a 256-byte modulus carries at most 245.
  // Adding on the left avoids an unsigned wrap for a tiny modulus.
  if (!key.HasKey() || data.size() + 11 > static_cast<size_t>(key.ModulusSize())) return -1;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(ChannelCryptoContext(), key.Key(), nullptr);
  std::string out(key.ModulusSize(), '\0');
  size_t length = out.size();
  const bool ok =
      ctx != nullptr && EVP_PKEY_encrypt_init(ctx) == 1 &&
      EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
      EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_PKEY_CTX_free(ctx);
  ERR_clear_error();
  if (!ok) return -1;
  out.resize(length);
  *result = std::move(out);
  return 0;
}

bool VerifyRsaSignature(const CKeyHolder& key, std::string_view data, std::string_view signature,
                        int algorithm) {
  if (!key.HasKey() || algorithm != kDigestSha1) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok =
      ctx != nullptr &&
      EVP_DigestVerifyInit_ex(ctx, nullptr, "SHA1", ChannelCryptoContext(), nullptr, key.Key(),
                              nullptr) == 1 &&
      EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  // A signature that does not match also leaves entries in the thread's error queue, which later
  // OpenSSL callers would read as their own.
  ERR_clear_error();
  return ok;
}

}  // namespace qvcom
