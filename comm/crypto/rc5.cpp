// RC5-32 key schedule and block transforms, as defined by the cipher's author.
#include "comm/crypto/rc5.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <bit>

namespace qvcom {
namespace {

constexpr uint32_t kP32 = 0xB7E15163;
constexpr uint32_t kQ32 = 0x9E3779B9;

// Assembling the word byte by byte keeps the result the same on any processor and needs no
// alignment of the input: 01 02 03 04 gives 0x04030201.
uint32_t LoadWord(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void StoreWord(uint32_t word, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

Rc5::Rc5(std::string_view key, int rounds) : rounds_(rounds) {
  // Two subkeys per round and two for the whitening outside the rounds: 16 rounds need 34, 12
  // rounds need 26.
  const size_t t = 2 * static_cast<size_t>(rounds) + 2;
  // Rounded up to whole words, so 5 key bytes take 2. An empty key still gets one zero word, since
  // the mixing below indexes modulo c.
  const size_t c = std::max<size_t>(1, (key.size() + 3) / 4);
  std::vector<uint32_t> words(c, 0);
  // Running from the last byte to the first leaves the first byte of each group of four in the low
  // bits, the little-endian order the cipher requires.
  for (size_t i = key.size(); i-- > 0;)
    words[i / 4] = (words[i / 4] << 8) + static_cast<uint8_t>(key[i]);
  schedule_.resize(t);
  schedule_[0] = kP32;
  for (size_t i = 1; i < t; ++i) schedule_[i] = schedule_[i - 1] + kQ32;
  uint32_t a = 0, b = 0;
  size_t i = 0, j = 0;
  // The longer of the two arrays is passed over three times: with 34 subkeys and a 16-byte key (4
  // words) this makes 102 steps. Each step feeds a and b into the next, so the order cannot
  // change.
  for (size_t k = 0; k < 3 * std::max(t, c); ++k) {
    a = schedule_[i] = std::rotl(schedule_[i] + a + b, 3);
    b = words[j] = std::rotl(words[j] + a + b, static_cast<int>((a + b) & 31));
    i = (i + 1) % t;
    j = (j + 1) % c;
  }
  // The words hold the mixed key material, and freeing the vector would not erase it.
  OPENSSL_cleanse(words.data(), words.size() * sizeof(uint32_t));
}

Rc5::~Rc5() { Clear(); }

void Rc5::Clear() {
  // Only the contents are zeroed and the size stays, so a second call, as from the destructor, is
  // harmless.
  if (!schedule_.empty()) OPENSSL_cleanse(schedule_.data(), schedule_.size() * sizeof(uint32_t));
}

// Both words are read before anything is written, so in and out may be the same block;
// CipherEncrypt relies on this.
void Rc5::EncryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const {
  const uint32_t* s = schedule_.data();
  uint32_t a = LoadWord(in) + s[0];
  uint32_t b = LoadWord(in + 4) + s[1];
  if (rounds_ == kChannelRounds) {
    // The host's round count, unrolled: the rounds are one chain of dependent steps.
#pragma GCC unroll 16
    for (int r = 1; r <= kChannelRounds; ++r) {
      // Only the low five bits of the other word set the rotation. The next line must use the new
      // a, not the old one.
      a = std::rotl(a ^ b, static_cast<int>(b & 31)) + s[2 * r];
      b = std::rotl(b ^ a, static_cast<int>(a & 31)) + s[2 * r + 1];
    }
  } else {
    for (int r = 1; r <= rounds_; ++r) {
      a = std::rotl(a ^ b, static_cast<int>(b & 31)) + s[2 * r];
      b = std::rotl(b ^ a, static_cast<int>(a & 31)) + s[2 * r + 1];
    }
  }
  StoreWord(a, out);
  StoreWord(b, out + 4);
}

void Rc5::DecryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const {
  const uint32_t* s = schedule_.data();
  uint32_t a = LoadWord(in);
  uint32_t b = LoadWord(in + 4);
  // Undoes the rounds from last to first, and within a round b before a, because encryption
  // changed b last and with the a that is still at hand.
  for (int r = rounds_; r >= 1; --r) {
    b = std::rotr(b - s[2 * r + 1], static_cast<int>(a & 31)) ^ a;
    a = std::rotr(a - s[2 * r], static_cast<int>(b & 31)) ^ b;
  }
  StoreWord(a - s[0], out);
  StoreWord(b - s[1], out + 4);
}

void Rc5::DecryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const {
  constexpr size_t kLanes = 4;
  const uint32_t* s = schedule_.data();
  size_t done = 0;
  // Takes four blocks per pass and leaves the remainder to DecryptBlock: 10 blocks make two passes
  // and 2 single blocks.
  for (; done + kLanes <= count; done += kLanes) {
    uint32_t a[kLanes], b[kLanes];
    for (size_t l = 0; l < kLanes; ++l) {
      a[l] = LoadWord(in + (done + l) * kBlockSize);
      b[l] = LoadWord(in + (done + l) * kBlockSize + 4);
    }
    for (int r = rounds_; r >= 1; --r) {
      // The lanes share only the subkeys and never each other's words, which is what lets their
      // steps overlap.
      for (size_t l = 0; l < kLanes; ++l) {
        b[l] = std::rotr(b[l] - s[2 * r + 1], static_cast<int>(a[l] & 31)) ^ a[l];
        a[l] = std::rotr(a[l] - s[2 * r], static_cast<int>(b[l] & 31)) ^ b[l];
      }
    }
    for (size_t l = 0; l < kLanes; ++l) {
      StoreWord(a[l] - s[0], out + (done + l) * kBlockSize);
      StoreWord(b[l] - s[1], out + (done + l) * kBlockSize + 4);
    }
  }
  for (; done < count; ++done) DecryptBlock(in + done * kBlockSize, out + done * kBlockSize);
}

}  // namespace qvcom
