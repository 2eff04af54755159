// RC5 CBC with the fixed vector and the host's padding rule.
#include "comm/crypto/session_cipher.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace qvcom {
namespace {

using Block = uint8_t[Rc5::kBlockSize];

void LoadIv(Block iv) { std::memcpy(iv, kSessionIv, Rc5::kBlockSize); }

}  // namespace

CCipherKey::CCipherKey(int mode, std::string_view key, int rounds)
    : mode_(mode), rounds_(rounds), key_(key), rc5_(std::make_unique<Rc5>(key, rounds)) {}

// The copy derives its own schedule from the key text, so clearing or rekeying one object does not
// touch the other. The initialisers depend on key_ and rounds_ being declared before rc5_.
CCipherKey::CCipherKey(const CCipherKey& other)
    : mode_(other.mode_),
      rounds_(other.rounds_),
      key_(other.key_),
      rc5_(std::make_unique<Rc5>(key_, rounds_)) {}

CCipherKey::~CCipherKey() { Clear(); }

int CCipherKey::SetKey(std::string_view key) {
  Clear();
  key_ = key;
  rc5_ = std::make_unique<Rc5>(key_, rounds_);
  return 1;
}

// The cipher object stays in place with a zeroed schedule, so SetKey must run before the context
// is used again. The key bytes are wiped before clear(), which only resets the length.
void CCipherKey::Clear() {
  if (rc5_) rc5_->Clear();
  if (!key_.empty()) OPENSSL_cleanse(key_.data(), key_.size());
  key_.clear();
}

std::string CipherEncrypt(const CCipherKey& key, std::string_view text, int /*operation*/) {
  // The pad is never 0: an empty text becomes one block of eight 0x07 bytes.
  const size_t pad = Rc5::kBlockSize - text.size() % Rc5::kBlockSize;
  std::string out(text);
  out.append(pad, static_cast<char>(pad - 1));
  Block chain;
  LoadIv(chain);
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  for (size_t at = 0; at < out.size(); at += Rc5::kBlockSize) {
    for (size_t i = 0; i < Rc5::kBlockSize; ++i) chain[i] ^= bytes[at + i];
    // The chain block now holds the cipher block just made, which is XORed into the next plain
    // block.
    key.Cipher().EncryptBlock(chain, chain);
    std::memcpy(bytes + at, chain, Rc5::kBlockSize);
  }
  return out;
}

std::string CipherDecrypt(const CCipherKey& key, std::string_view text, int /*operation*/) {
  const size_t whole = text.size() - text.size() % Rc5::kBlockSize;
  std::string out(whole, '\0');
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  // The output goes to a separate buffer because the chaining below still needs the cipher blocks
  // in the input.
  key.Cipher().DecryptBlocks(in, bytes, whole / Rc5::kBlockSize);
  // Each plain block is its decryption XOR the cipher block before it (the IV for the first).
  Block iv;
  LoadIv(iv);
  for (size_t i = 0; i < std::min(whole, Rc5::kBlockSize); ++i) bytes[i] ^= iv[i];
  for (size_t i = Rc5::kBlockSize; i < whole; ++i) bytes[i] ^= in[i - Rc5::kBlockSize];
  // The mask keeps the removed count between 1 and 8, so any last byte leaves a valid size: 16
  // bytes ending in 0x02 shrink to 13. A 20-byte input skips this and returns its 16 decrypted
  // bytes.
  if (whole == text.size() && whole >= Rc5::kBlockSize)
    out.resize(whole - ((static_cast<uint8_t>(out.back()) & 7) + 1));
  return out;
}

}  // namespace qvcom
