// RC5-32 key schedule and block transforms, as defined by the cipher's author.
#include "comm/crypto/rc5.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <bit>

namespace qvcom {
namespace {

constexpr uint32_t kP32 = 0xB7E15163;
constexpr uint32_t kQ32 = 0x9E3779B9;

uint32_t LoadWord(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void StoreWord(uint32_t word, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

Rc5::Rc5(std::string_view key, int rounds) : rounds_(rounds) {
  const size_t t = 2 * static_cast<size_t>(rounds) + 2;
  const size_t c = std::max<size_t>(1, (key.size() + 3) / 4);
  std::vector<uint32_t> words(c, 0);
  for (size_t i = key.size(); i-- > 0;)
    words[i / 4] = (words[i / 4] << 8) + static_cast<uint8_t>(key[i]);
  schedule_.resize(t);
  schedule_[0] = kP32;
  for (size_t i = 1; i < t; ++i) schedule_[i] = schedule_[i - 1] + kQ32;
  uint32_t a = 0, b = 0;
  size_t i = 0, j = 0;
  for (size_t k = 0; k < 3 * std::max(t, c); ++k) {
    a = schedule_[i] = std::rotl(schedule_[i] + a + b, 3);
    b = words[j] = std::rotl(words[j] + a + b, static_cast<int>((a + b) & 31));
    i = (i + 1) % t;
    j = (j + 1) % c;
  }
  OPENSSL_cleanse(words.data(), words.size() * sizeof(uint32_t));
}

Rc5::~Rc5() { Clear(); }

void Rc5::Clear() {
  if (!schedule_.empty()) OPENSSL_cleanse(schedule_.data(), schedule_.size() * sizeof(uint32_t));
}

void Rc5::EncryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const {
  uint32_t a = LoadWord(in) + schedule_[0];
  uint32_t b = LoadWord(in + 4) + schedule_[1];
  for (int r = 1; r <= rounds_; ++r) {
    a = std::rotl(a ^ b, static_cast<int>(b & 31)) + schedule_[2 * r];
    b = std::rotl(b ^ a, static_cast<int>(a & 31)) + schedule_[2 * r + 1];
  }
  StoreWord(a, out);
  StoreWord(b, out + 4);
}

void Rc5::DecryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const {
  uint32_t a = LoadWord(in);
  uint32_t b = LoadWord(in + 4);
  for (int r = rounds_; r >= 1; --r) {
    b = std::rotr(b - schedule_[2 * r + 1], static_cast<int>(a & 31)) ^ a;
    a = std::rotr(a - schedule_[2 * r], static_cast<int>(b & 31)) ^ b;
  }
  StoreWord(a - schedule_[0], out);
  StoreWord(b - schedule_[1], out + 4);
}

}  // namespace qvcom
