// The session cipher of the channel: RC5-32/16 in CBC mode under the key that the handshake
// derives, with the host's fixed initialisation vector and padding rule.
//
// - Every encryption and decryption starts from a fresh copy of the vector "sunbeam " (the last
//   byte a blank); no chaining value is carried from one call to the next.
// - Padding: n = 8 - (length mod 8) bytes, 1 to 8, are always added, each of value n - 1 (a 16-
//   byte text gets 8 bytes of 0x07, a 13-byte text 3 bytes of 0x02). Decryption of a text whose
//   length is a multiple of 8 removes (last byte AND 7) + 1 bytes.
// Both are the host's protocol and stay as they are.
//
// A CCipherKey is one key context (mode 515, RC5-32/16 CBC). CSessionCipher holds two copies of
// one context, for encryption and for decryption. One thread at a time per object.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "comm/crypto/rc5.h"

namespace qvcom {

inline constexpr int kCipherModeRc5Cbc = 515;
inline constexpr char kSessionIv[] = "sunbeam ";

class CCipherKey {
 public:
  CCipherKey(int mode, std::string_view key, int rounds = Rc5::kChannelRounds);
  CCipherKey(const CCipherKey& other);
  CCipherKey& operator=(const CCipherKey&) = delete;
  ~CCipherKey();

  int Mode() const { return mode_; }
  // Derives the schedule from all key bytes; 1.
  int SetKey(std::string_view key);
  // Zeroes the schedule and forgets the key text.
  void Clear();

  const Rc5& Cipher() const { return *rc5_; }

 private:
  int mode_;
  int rounds_;
  std::string key_;
  std::unique_ptr<Rc5> rc5_;
};

// Pads and CBC-encrypts the text (operation 1, the only one); the result is the text's length
// plus 1 to 8 bytes.
std::string CipherEncrypt(const CCipherKey& key, std::string_view text, int operation = 1);
// CBC-decrypts and removes the padding. A text whose length is no multiple of 8 is corrupt: its
// whole blocks are decrypted, no padding is removed and the broken tail is dropped.
std::string CipherDecrypt(const CCipherKey& key, std::string_view text, int operation = 1);

class CSessionCipher {
 public:
  explicit CSessionCipher(const CCipherKey& key) : encrypt_(key), decrypt_(key) {}

  std::string Encrypt(std::string_view text) const { return CipherEncrypt(encrypt_, text); }
  std::string Decrypt(std::string_view text) const { return CipherDecrypt(decrypt_, text); }

 private:
  CCipherKey encrypt_;
  CCipherKey decrypt_;
};

}  // namespace qvcom
