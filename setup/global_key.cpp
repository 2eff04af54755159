#include "setup/global_key.h"

#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "qvplatform/settings.h"

namespace {

constexpr size_t kKeyCharacters = 20;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  const char* found = std::strchr(kAlphabet, c);
  return c != '\0' && found != nullptr ? static_cast<int>(found - kAlphabet) : -1;
}

// One character of 0-9 and a-z from the random source, without bias: bytes of 252 and more
// (past the last whole multiple of 36) are drawn again.
char RandomKeyCharacter() {
  for (;;) {
    unsigned char byte = 0;
    if (RAND_bytes(&byte, 1) != 1) throw std::runtime_error("no random source");
    if (byte >= 252) continue;
    const int number = byte % 36;
    return static_cast<char>(number < 10 ? '0' + number : 'a' + (number - 10));
  }
}

}  // namespace

void Rc4Crypt(const unsigned char* data, size_t length, unsigned char* output,
              const std::string& keyText) {
  const std::string key =
      keyText.size() < 2 ? platform::ReadSetting(platform::kTextCodecKeySetting) : keyText;
  std::array<unsigned char, 256> state{};
  for (size_t i = 0; i < state.size(); ++i) state[i] = static_cast<unsigned char>(i);
  for (size_t i = 0, j = 0; i < state.size(); ++i) {
    j = (j + state[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
    std::swap(state[i], state[j]);
  }
  for (size_t n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xFF;
    j = (j + state[i]) & 0xFF;
    std::swap(state[i], state[j]);
    output[n] = data[n] ^ state[(state[i] + state[j]) & 0xFF];
  }
}

size_t Base64Encode(const unsigned char* bytes, size_t length, char* output, size_t size) {
  if (bytes == nullptr || length == 0) return 0;
  size_t written = 0;
  size_t at = 0;
  for (; at + 3 <= length; at += 3) {
    if (size - written < 4) return 0;
    const uint32_t group = (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
    for (int shift = 18; shift >= 0; shift -= 6)
      output[written++] = kAlphabet[(group >> shift) & 63];
  }
  if (at < length) {
    if (size - written < 4) return 0;
    const bool two = length - at == 2;
    const uint32_t group = (bytes[at] << 16) | (two ? bytes[at + 1] << 8 : 0);
    output[written++] = kAlphabet[(group >> 18) & 63];
    output[written++] = kAlphabet[(group >> 12) & 63];
    output[written++] = two ? kAlphabet[(group >> 6) & 63] : '=';
    output[written++] = '=';
  }
  if (written < size) output[written] = '\0';
  return written;
}

size_t Base64Decode(const char* text, size_t length, unsigned char* output, size_t size) {
  if (text == nullptr || size < 3) return 0;
  size_t written = 0;
  uint32_t group = 0;
  int pending = 0;
  bool doublePad = false;
  for (size_t i = 0; i < length && written < size - 2; ++i) {
    if (text[i] == '=') {
      doublePad = i + 1 < length && text[i + 1] == '=';
      break;
    }
    const int value = Base64Value(text[i]);
    if (value < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++pending == 4) {
      output[written++] = static_cast<unsigned char>(group >> 16);
      output[written++] = static_cast<unsigned char>(group >> 8);
      output[written++] = static_cast<unsigned char>(group);
      group = 0;
      pending = 0;
    }
  }
  switch (pending) {
    case 0:
      return written;
    case 3:
      if (written + 2 > size) return 0;
      output[written++] = static_cast<unsigned char>(group >> 10);
      output[written++] = static_cast<unsigned char>(group >> 2);
      return written;
    case 2:
      if (!doublePad || written + 1 > size) return 0;
      output[written++] = static_cast<unsigned char>(group >> 4);
      return written;
    default:
      return 0;
  }
}

std::string MakeGlobalKey() {
  unsigned char characters[kKeyCharacters];
  for (unsigned char& c : characters) c = static_cast<unsigned char>(RandomKeyCharacter());
  unsigned char enciphered[kKeyCharacters];
  Rc4Crypt(characters, kKeyCharacters, enciphered,
           platform::ReadSetting(platform::kTextCodecKeySetting));
  char text[30] = {};
  const size_t length = Base64Encode(enciphered, kKeyCharacters, text, sizeof text);
  return std::string(text, length);
}
