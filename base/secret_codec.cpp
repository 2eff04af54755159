/*
 * Turns secrets into printable text and back under one key shared by the whole process. Both
 * directions fetch it through Key(), which creates it on first use and returns a copy, so no lock
 * is held during the cipher call.
 */
#include "base/secret_codec.h"

#include <mutex>
#include <random>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

constexpr size_t kKeyBytes = 16;

std::mutex g_keyMutex;
std::string g_key;  // guarded by g_keyMutex; hexadecimal, empty until first use

std::string MakeKey() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::string key;
  key.reserve(kKeyBytes * 2);
  for (size_t i = 0; i < kKeyBytes; ++i) {
    // One random byte gives two digits, 0xAF for example "af", so 16 bytes make a key of 32
    // characters.
    const unsigned value = device() & 0xFFu;
    key += kDigits[value >> 4];
    key += kDigits[value & 0x0Fu];
  }
  return key;
}

std::string Key() {
  std::lock_guard<std::mutex> guard(g_keyMutex);
  if (g_key.empty()) g_key = MakeKey();
  return g_key;
}

TQVCrypt& Crypt() {
  if (g_QVCrypt == nullptr) throw TException("QVFR048");
  return *g_QVCrypt;
}

}  // namespace

std::string EncodeSecret(const std::string& text) {
  if (text.empty()) return std::string();
  return Base64::Encode(Crypt().RC4_Bytes(text, Key()));
}

std::string DecodeSecret(const std::string& text) {
  if (text.empty()) return std::string();
  std::string plain = Crypt().RC4_Bytes(Base64::Decode(text), Key());
  const size_t zero = plain.find('\0');
  if (zero != std::string::npos) plain.resize(zero);
  return plain;
}

void WipeSecretKey() {
  std::lock_guard<std::mutex> guard(g_keyMutex);
  // Overwritten first, because clear() only resets the length and leaves the characters in memory.
  for (char& ch : g_key) ch = '\0';
  g_key.clear();
  g_key.shrink_to_fit();
}

}  // namespace base
