#include "setup/global_key.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "framework/types/base64.h"
#include "qvplatform/settings.h"

namespace {

constexpr size_t kKeyCharacters = 20;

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
  // RC4 cycles through the key's bytes: without any there is nothing to encipher with.
  if (key.empty()) throw std::runtime_error("the codec key (setting TextCodecKey) is empty");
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

std::string MakeGlobalKey() {
  unsigned char characters[kKeyCharacters];
  for (unsigned char& c : characters) c = static_cast<unsigned char>(RandomKeyCharacter());
  std::string enciphered(kKeyCharacters, '\0');
  Rc4Crypt(characters, kKeyCharacters, reinterpret_cast<unsigned char*>(enciphered.data()),
           platform::ReadSetting(platform::kTextCodecKeySetting));
  return Base64::Encode(enciphered);
}
