// Signing and signature checks.
#include "signatures.h"

#include <openssl/decoder.h>
#include <openssl/err.h>

#include "certificate.h"
#include "crypt_error.h"
#include "crypto_context.h"

namespace qvcrypt {
namespace {

// Digests a bank signature may use, the preferred one first.
constexpr const char* kVerifyDigests[] = {"SHA256", "SHA1"};
// Matches the first entry of kVerifyDigests, so VerifyData accepts these signatures on its first
// pass.
constexpr char kSignDigest[] = "SHA256";

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string SignData(EVP_PKEY* key, std::string_view data) {
  MdCtxPtr ctx(EVP_MD_CTX_new());
  // No padding is set, so an RSA key signs with OpenSSL's default, PKCS #1 v1.5.
  if (!ctx || EVP_DigestSignInit_ex(ctx.get(), nullptr, kSignDigest, CryptoAlgorithms().context,
                                    nullptr, key, nullptr) != 1) {
    ThrowOpenSslError("cannot sign with the key");
  }
  size_t size = 0;
  // With a null buffer the call only reports the largest size a signature can have, 256 bytes for
  // a 2048-bit RSA key.
  if (EVP_DigestSign(ctx.get(), nullptr, &size, Bytes(data), data.size()) != 1) {
    ThrowOpenSslError("cannot sign with the key");
  }
  std::string signature(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                     Bytes(data), data.size()) != 1) {
    ThrowOpenSslError("signing failed");
  }
  // The second call stored the real length in size, which may be below the maximum for some key
  // types.
  signature.resize(size);
  return signature;
}

PkeyPtr DecodeVerificationKey(std::string_view bytes) {
  if (bytes.empty()) throw CryptError("no verification key");
  EVP_PKEY* key = nullptr;
  // The null structure name lets the decoder try both SubjectPublicKeyInfo and PKCS #1. It stores
  // the result through &key only when the data is decoded.
  OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(
      &key, "DER", nullptr, nullptr, EVP_PKEY_PUBLIC_KEY, CryptoAlgorithms().context, nullptr);
  if (decoder == nullptr) ThrowOpenSslError("cannot set up the key decoder");
  // The decoder moves this pointer and lowers the length, so it works on copies and bytes stays
  // whole for the certificate attempt.
  const unsigned char* data = Bytes(bytes);
  size_t length = bytes.size();
  const bool decoded = OSSL_DECODER_from_data(decoder, &data, &length) == 1;
  OSSL_DECODER_CTX_free(decoder);
  if (decoded && key != nullptr) return PkeyPtr(key);
  EVP_PKEY_free(key);
  ERR_clear_error();
  try {
    X509Ptr certificate = ParseCertificate(bytes);
    // X509_get_pubkey returns a reference of its own, which PkeyPtr takes over and which outlives
    // the certificate.
    if (EVP_PKEY* certificateKey = X509_get_pubkey(certificate.get())) {
      return PkeyPtr(certificateKey);
    }
  } catch (const CryptError&) {
  }
  ERR_clear_error();
  throw CryptError("the verification key is not a public key");
}

bool VerifyData(EVP_PKEY* key, std::string_view data, std::string_view signature) {
  if (signature.empty()) throw CryptError("no signature");
  for (const char* digest : kVerifyDigests) {
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit_ex(ctx.get(), nullptr, digest, CryptoAlgorithms().context,
                                        nullptr, key, nullptr) != 1) {
      ThrowOpenSslError("cannot check a signature with the key");
    }
    // Zero means a mismatch and a negative value another error; both move on to the next digest. A
    // SHA-1 signature thus fails the first pass and succeeds in the second.
    const int result =
        EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(), Bytes(data), data.size());
    ERR_clear_error();
    if (result == 1) return true;
  }
  return false;
}

bool KeyMatchesCertificate(EVP_PKEY* privateKey, std::string_view certificate) {
  X509Ptr parsed = ParseCertificate(certificate);
  // Borrowed from parsed, so it must not be freed here.
  EVP_PKEY* publicKey = X509_get0_pubkey(parsed.get());
  if (publicKey == nullptr) ThrowOpenSslError("the certificate's public key is not usable");
  // Keys of different types give a negative result, so only 1 counts as a match.
  return EVP_PKEY_eq(privateKey, publicKey) == 1;
}

}  // namespace qvcrypt
