// Entries of the codecs and digests: RC4 (17), the symmetric cipher of mode 513 (19, 21), digests
// (20), HMAC (22, 23) and DES (41, 42).
#include "ciphers.h"
#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt::entries {
namespace {

// Serves both directions, since Mode513 undoes itself when applied again with the same key. The
// mode is checked before the data or the key is looked at, so an unknown mode is the error
// reported even if they are bad too.
int32_t RunSymkey(const char* key, int32_t mode, const char* data, char** out, int32_t length) {
  return RunFlagEntry([&] {
    if (mode != kQvCryptSymmetricMode) {
      throw CryptError("unknown symmetric mode " + std::to_string(mode));
    }
    const std::string_view input = InputBytes(data, length);
    CopyToCallerBuffer(Mode513(input, InputText(key, "key")), out, true);
  });
}

// The key is passed without a length and read as text, whereas the data has an explicit length and
// may hold zero bytes.
int32_t RunHmac(const char* data, int32_t length, const char* key, char* out, int32_t* outLength,
                DigestKind kind) {
  return RunFlagEntry([&] {
    const std::string_view input = InputBytes(data, length);
    CopyToFixedBuffer(Hmac(input, InputText(key, "key"), kind), out, kQvCryptDigestOutSize,
                      outLength);
  });
}

// Here the key has its own length, so it may contain zero bytes; DesCfb refuses any length other
// than 8, and the exception ends the entry before anything is copied out.
int32_t RunDes(const char* key, int32_t keyLength, const char* data, char** out, int32_t length,
               bool encrypt) {
  return RunFlagEntry([&] {
    const std::string_view keyBytes = InputBytes(key, keyLength);
    const std::string_view input = InputBytes(data, length);
    CopyToCallerBuffer(DesCfb(input, keyBytes, encrypt), out, true);
  });
}

}  // namespace

int32_t Rc4Crypt(const char* data, int32_t length, char** out, const char* key) {
  return RunFlagEntry([&] {
    const std::string_view input = InputBytes(data, length);
    CopyToCallerBuffer(Rc4(input, InputText(key, "key")), out, false);
  });
}

// Makes the same call as SymkeyEncrypt; a change to one direction alone would break the round
// trip.
int32_t SymkeyDecrypt(const char* key, int32_t mode, const char* data, char** out, int32_t length) {
  return RunSymkey(key, mode, data, out, length);
}

int32_t SymkeyEncrypt(const char* key, int32_t mode, const char* data, char** out, int32_t length) {
  return RunSymkey(key, mode, data, out, length);
}

// Passes the caller's error buffer and its size to the guard, which the other entries here do not
// have.
int32_t SeDigest(const char* data, int32_t length, int32_t algorithm, char* out, int32_t* outLength,
                 char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [&] {
    // Left unset because each path either assigns it or throws. Only MD5 and SHA-1 can be selected
    // here, although DigestKind also has SHA-256.
    DigestKind kind;
    if (algorithm == kQvCryptAlgorithmMd5) {
      kind = DigestKind::kMd5;
    } else if (algorithm == kQvCryptAlgorithmSha1) {
      kind = DigestKind::kSha1;
    } else {
      throw CryptError("unknown digest algorithm " + std::to_string(algorithm));
    }
    CopyToFixedBuffer(Digest(InputBytes(data, length), kind), out, kQvCryptDigestOutSize,
                      outLength);
  });
}

int32_t HmacMd5(const char* data, int32_t length, const char* key, char* out, int32_t* outLength) {
  return RunHmac(data, length, key, out, outLength, DigestKind::kMd5);
}

int32_t HmacSha1(const char* data, int32_t length, const char* key, char* out, int32_t* outLength) {
  return RunHmac(data, length, key, out, outLength, DigestKind::kSha1);
}

// The true and false passed by this pair are the only difference between them, and unlike the
// symmetric entries they cannot be swapped.
int32_t EncryptDes(const char* key, int32_t keyLength, const char* data, char** out,
                   int32_t length) {
  return RunDes(key, keyLength, data, out, length, true);
}

int32_t DecryptDes(const char* key, int32_t keyLength, const char* data, char** out,
                   int32_t length) {
  return RunDes(key, keyLength, data, out, length, false);
}

}  // namespace qvcrypt::entries
