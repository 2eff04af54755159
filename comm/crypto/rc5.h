// RC5 with 32-bit words (RC5-32/r/b): the block cipher of the channel's session cipher. The host
// uses 16 rounds; the round count is a parameter so that the cipher can be checked against the
// published 12-round vectors too.
//
// Words are read from and written to the 8-byte block little-endian, as the cipher's definition
// says. The key schedule is derived from all key bytes (0 to 255 of them).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qvcom {

class Rc5 {
 public:
  static constexpr size_t kBlockSize = 8;
  static constexpr int kChannelRounds = 16;

  Rc5(std::string_view key, int rounds = kChannelRounds);
  ~Rc5();

  void EncryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;
  void DecryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;
  // Decrypts `count` independent blocks from in to out (CBC decryption needs no chaining inside
  // the block cipher), several at a time so that their rounds overlap in the processor.
  void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const;

  // Zeroes the schedule (the key's trace in memory).
  void Clear();

 private:
  int rounds_;
  std::vector<uint32_t> schedule_;
};

}  // namespace qvcom
