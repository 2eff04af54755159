/*
 * Draws bytes from OpenSSL and shapes them into numbers, raw byte texts and key texts. Requests
 * all end in FillRandom, which throws on failure, so a partly filled buffer is never used. Numbers
 * and key characters reject the surplus values that a plain remainder would favour.
 */
#include "framework/text/random_text.h"

#include <openssl/rand.h>

#include <cstdint>
#include <cstring>

#include "framework/types/t_exception.h"

namespace {

constexpr char kKeyAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
// The terminating zero of the literal is not part of the alphabet.
constexpr uint32_t kKeyAlphabetSize = sizeof kKeyAlphabet - 1;  // 65

void FillRandom(unsigned char* out, size_t count) {
  while (count > 0) {
    // RAND_bytes takes an int count, so a long request is served in pieces of at most 1 MiB.
    const int chunk = count > (1u << 20) ? (1 << 20) : static_cast<int>(count);
    if (RAND_bytes(out, chunk) != 1) throw TException("Random generator failed.");
    out += chunk;
    count -= static_cast<size_t>(chunk);
  }
}

uint32_t RandomWord() {
  unsigned char bytes[4];
  FillRandom(bytes, sizeof bytes);
  uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// A uniform number 0 to bound - 1 (bound > 0): words from the top partial block are drawn again.
uint32_t UniformBelow(uint32_t bound) {
  // For a bound of 10 the last accepted word is 4294967289, leaving 4294967290 words, a multiple
  // of 10. A bound that is a power of two accepts every word.
  const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound + 1) % bound;  // last accepted word
  for (;;) {
    const uint32_t word = RandomWord();
    if (word <= limit) return word % bound;
  }
}

}  // namespace

int MakeRandomInt(int n) {
  if (n == 0) n = 10;
  const uint32_t bound =
      n > 0 ? static_cast<uint32_t>(n) : static_cast<uint32_t>(-(static_cast<int64_t>(n)));
  // Negating in 64 bits keeps the smallest int valid: its bound is 2147483648, so the result is at
  // most 2147483647 and fits an int.
  return static_cast<int>(UniformBelow(bound));
}

std::string MakeRandom(int count) {
  if (count <= 0) return std::string();
  std::string bytes(static_cast<size_t>(count), '\0');
  FillRandom(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  return bytes;
}

std::string MakeRandomKey(int count, bool flag) {
  (void)flag;
  if (count <= 0) return std::string();
  // Bytes 0-194 map evenly onto the 65 characters (3 each); 195-255 are drawn again.
  constexpr unsigned kAccepted = 256 - 256 % kKeyAlphabetSize;
  std::string key;
  key.reserve(static_cast<size_t>(count));
  unsigned char buffer[256];
  while (key.size() < static_cast<size_t>(count)) {
    FillRandom(buffer, sizeof buffer);
    for (unsigned char b : buffer) {
      if (b >= kAccepted) continue;
      key.push_back(kKeyAlphabet[b % kKeyAlphabetSize]);
      if (key.size() == static_cast<size_t>(count)) break;
    }
  }
  return key;
}
