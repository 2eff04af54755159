// TQVCrypt: the text codec (RC4 with Base64), RC4, the symmetric and DES ciphers, HMAC and
// digests.
#include <algorithm>
#include <string>

#include "framework/bindings/error_text_buffer.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "qvplatform/settings.h"

namespace {

constexpr char kDigestFailedId[] = "QVFR038";
constexpr char kDigestMd5KeySetting[] = "DigestMd5Key";

// A digest result as the library reported it, never beyond its buffer.
std::string DigestBytes(const char* buffer, int32_t length) {
  // Without this test a negative length would turn huge in the cast, and min would then return the
  // whole buffer as a digest. A length that is too large is cut here, not raised as an error.
  if (length <= 0) return {};
  constexpr size_t kCapacity = kQvCryptDigestOutSize;
  return std::string(buffer, std::min(static_cast<size_t>(length), kCapacity));
}

std::string UpperHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  // The unsigned type keeps the table index within 0 to 15: 0xB7 gives "B7", whereas a signed char
  // would be negative and shift to a negative index.
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace

// Gives the entry a zero-filled buffer and turns a zero result into an exception. The entry gets
// the address of a pointer, but the result is taken from the buffer itself, so the entry must
// write in place. The template is defined in this source, so its callers must stay here too.
template <typename Call>
std::string TQVCrypt::RunCipher(size_t length, size_t extra, const char* what, Call&& call) {
  std::string buffer(length + extra, '\0');
  char* out = buffer.data();
  if (!call(&out)) throw TException(LibraryError(what));
  // Drops the extra byte the entry may write after the data: 16 bytes of input with extra 1 use a
  // buffer of 17 and return 16.
  buffer.resize(length);
  return buffer;
}

std::string TQVCrypt::DecodeRC4Base64(const std::string& text) {
  if (text.empty()) return {};
  const std::string key = platform::ReadSetting(platform::kTextCodecKeySetting);
  // The result is longer than what was encoded. "QUJDRA==" has 8 characters and decodes to 4
  // bytes, so the caller gets 4 plain bytes followed by 4 zero bytes. Comparing it with the
  // original text by length and content therefore fails unless the zeros are cut off.
  const std::string decoded = Base64::Decode(text);
  std::string plain = RunCipher(decoded.size(), 0, "RC4 failed", [&](char** out) {
    return pRC4Crypt(decoded.data(), static_cast<int32_t>(decoded.size()), out, key.c_str());
  });
  // The callers read the result as text of the Base64 text's length: zero bytes fill it up.
  plain.resize(text.size(), '\0');
  return plain;
}

std::string TQVCrypt::EncodeRC4Base64(const std::string& text) {
  if (text.empty()) return {};
  return Base64::Encode(RC4_Bytes(text, platform::ReadSetting(platform::kTextCodecKeySetting)));
}

std::string TQVCrypt::RC4_Bytes(const std::string& data, const std::string& key) {
  // RC4 combines the data with a key stream by exclusive or, so this one call both enciphers and
  // deciphers. The data goes with its length and may hold zero bytes.
  return RunCipher(data.size(), 0, "RC4 failed", [&](char** out) {
    return pRC4Crypt(data.data(), static_cast<int32_t>(data.size()), out, key.c_str());
  });
}

std::string TQVCrypt::SymkeyEncrypt(const std::string& data, const std::string& key) {
  // An empty key is a pass-through, not an error. SymkeyDecrypt does the same, so a pair of calls
  // under an empty key still gives the data back.
  if (key.empty()) return data;
  // Output has the length of the input. Empty data still gets a buffer of one byte and gives an
  // empty result.
  return RunCipher(data.size(), 1, "symmetric cipher failed", [&](char** out) {
    return pSymkeyEncrypt(key.c_str(), kQvCryptSymmetricMode, data.data(), out,
                          static_cast<int32_t>(data.size()));
  });
}

std::string TQVCrypt::SymkeyDecrypt(const std::string& data, const std::string& key) {
  if (key.empty()) return data;
  return RunCipher(data.size(), 1, "symmetric cipher failed", [&](char** out) {
    return pSymkeyDecrypt(key.c_str(), kQvCryptSymmetricMode, data.data(), out,
                          static_cast<int32_t>(data.size()));
  });
}

std::string TQVCrypt::EncryptDes(const std::string& data, const std::string& key) {
  if (key.empty()) return data;
  // The DES key goes with its length, so zero bytes inside it count; the mode-513 key above ends
  // at its first zero byte.
  return RunCipher(data.size(), 1, "DES failed", [&](char** out) {
    return pEncryptDes(key.data(), static_cast<int32_t>(key.size()), data.data(), out,
                       static_cast<int32_t>(data.size()));
  });
}

std::string TQVCrypt::DecryptDes(const std::string& data, const std::string& key) {
  if (key.empty()) return data;
  return RunCipher(data.size(), 1, "DES failed", [&](char** out) {
    return pDecryptDes(key.data(), static_cast<int32_t>(key.size()), data.data(), out,
                       static_cast<int32_t>(data.size()));
  });
}

std::string TQVCrypt::KeyedDigest(QvCryptHmacFn entry, const std::string& data,
                                  const std::string& key, const char* what) {
  char out[kQvCryptDigestOutSize] = {};
  int32_t length = 0;
  // Both keyed digests share this path; the length the entry reports, not the caller, sets the
  // size of the result.
  if (!entry(data.data(), static_cast<int32_t>(data.size()), key.c_str(), out, &length)) {
    throw TException(LibraryError(what));
  }
  return DigestBytes(out, length);
}

std::string TQVCrypt::SEHMAC_MD5(const std::string& data, const std::string& key) {
  return KeyedDigest(pSEHMAC_MD5, data, key, "HMAC-MD5 failed");
}

std::string TQVCrypt::SEHMAC_SHA1(const std::string& data, const std::string& key) {
  return KeyedDigest(pSEHMAC_SHA1, data, key, "HMAC-SHA1 failed");
}

std::string TQVCrypt::MD5(const std::string& text) {
  if (text.empty()) return {};
  // A keyed digest, so it does not match GetKYID, which is unkeyed and in hexadecimal. The 16 raw
  // bytes make 6 groups of up to three, hence 24 Base64 characters.
  return Base64::Encode(SEHMAC_MD5(text, platform::ReadSetting(kDigestMd5KeySetting)));
}

std::string TQVCrypt::SEDigest(const std::string& data) {
  char out[kQvCryptDigestOutSize] = {};
  int32_t length = 0;
  ErrorTextBuffer<kQvCryptErrorTextSize> error;
  if (!pSEDigest(data.data(), static_cast<int32_t>(data.size()), kQvCryptAlgorithmSha1, out,
                 &length, error.text)) {
    // The error text is dropped: callers see only the empty result, which no real digest equals.
    return {};
  }
  return DigestBytes(out, length);
}

std::string TQVCrypt::GetKYID(const std::string& data) {
  char out[kQvCryptDigestOutSize] = {};
  int32_t length = 0;
  ErrorTextBuffer<kQvCryptErrorTextSize> error;
  if (!pSEDigest(data.data(), static_cast<int32_t>(data.size()), kQvCryptAlgorithmMd5, out, &length,
                 error.text)) {
    // The exception carries the message id alone; the library's text is not passed on.
    throw TException(kDigestFailedId);
  }
  return UpperHex(DigestBytes(out, length));
}
