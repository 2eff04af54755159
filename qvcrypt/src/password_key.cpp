// Password key texts.
#include "password_key.h"

#include <openssl/evp.h>

#include "ciphers.h"
#include "crypt_error.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt {
namespace {

// Turns a password into a printable key text, and such a text back into the hexadecimal digits of
// its key bytes. Both directions share the prefix and size constants, so changing one makes texts
// issued earlier undecodable. The salt and iteration count matter only when a text is made.
constexpr std::string_view kPrefix = "QVPK1:";
constexpr std::string_view kSalt = "QVCrypt password key v1";
constexpr unsigned kIterations = 100000;
constexpr size_t kKeySize = 32;
constexpr size_t kBase64Size = 44;  // 4 * ceil(32 / 3)

}  // namespace

std::string MakePasswordKeyText(std::string_view password) {
  if (password.empty() || password.size() > kQvCryptPasswordMaxLength) {
    throw CryptError("a password has 1 to 20 characters");
  }
  const std::string key = Pbkdf2(password, kSalt, kIterations, kKeySize);
  // EVP_EncodeBlock writes a terminating zero after the 44 characters, hence the extra byte; the
  // returned string leaves it out.
  unsigned char text[kBase64Size + 1];
  EVP_EncodeBlock(text, reinterpret_cast<const unsigned char*>(key.data()), kKeySize);
  return std::string(kPrefix) + std::string(reinterpret_cast<const char*>(text), kBase64Size);
}

std::string DecodePasswordKeyText(std::string_view keyText) {
  // Only 6 + 44 = 50 characters pass, which bounds the decoded size below.
  if (keyText.size() != kPrefix.size() + kBase64Size ||
      keyText.substr(0, kPrefix.size()) != kPrefix) {
    throw CryptError("not a password key text");
  }
  const std::string_view base64 = keyText.substr(kPrefix.size());
  unsigned char bytes[kBase64Size];
  const int decoded = EVP_DecodeBlock(bytes, reinterpret_cast<const unsigned char*>(base64.data()),
                                      static_cast<int>(base64.size()));
  // EVP_DecodeBlock counts the "=" fill as a zero byte: 33 bytes for 32.
  if (decoded != static_cast<int>(kKeySize) + 1) throw CryptError("not a password key text");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * kKeySize);
  for (size_t i = 0; i < kKeySize; ++i) {
    // The high half comes first, so byte 0x3A gives "3a".
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 0x0F];
  }
  return hex;
}

}  // namespace qvcrypt
