/*
 * Leaves the parsing of the proxy setting to proxy_setting and supplies the step that deciphers
 * its password field.
 */
#include "comm/connect/proxy_password.h"

#include "framework/config/proxy_setting.h"
#include "framework/types/base64.h"
#include "qvplatform/settings.h"

namespace qvcom {
std::string NormaliseProxySetting(const std::string& stored) {
  return proxy_setting::Normalised(stored);
}

std::string DecodeProxyPassword(const std::string& stored, QvCryptRc4CryptFn rc4) {
  const std::string cipher = Base64::Decode(stored);
  if (cipher.empty() || rc4 == nullptr) return {};
  const std::string key = platform::ReadSetting(platform::kTextCodecKeySetting);
  // RC4 keeps the length and Base64 text is longer than its bytes (8 characters give at most 6),
  // so the plain text fits with zero bytes after it.
  std::string plain(stored.size(), '\0');
  char* out = plain.data();
  if (rc4(cipher.data(), static_cast<int32_t>(cipher.size()), &out, key.c_str()) == 0) return {};
  return plain.substr(0, plain.find('\0'));
}

std::string ClearProxyForRequest(const std::string& stored, QvCryptRc4CryptFn rc4) {
  return proxy_setting::Cleared(
      stored, [rc4](const std::string& password) { return DecodeProxyPassword(password, rc4); });
}

}  // namespace qvcom
