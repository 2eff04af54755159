#include "comm/connect/proxy_password.h"

#include "comm/text/key_value_text.h"
#include "framework/types/base64.h"
#include "qvplatform/settings.h"

namespace qvcom {
namespace {

constexpr char kAutomaticProxy[] = "PROXYAUTO";
constexpr char kNoProxy[] = "NONEPROXY";
constexpr char kTextCodecKeySetting[] = "TextCodecKey";

}  // namespace

std::string NormaliseProxySetting(const std::string& stored) {
  return stored.empty() ? kAutomaticProxy : stored;
}

std::string DecodeProxyPassword(const std::string& stored, QvCryptRc4CryptFn rc4) {
  const std::string cipher = Base64::Decode(stored);
  if (cipher.empty() || rc4 == nullptr) return {};
  const std::string key = platform::ReadSetting(kTextCodecKeySetting);
  std::string plain(stored.size(), '\0');
  char* out = plain.data();
  if (rc4(cipher.data(), static_cast<int32_t>(cipher.size()), &out, key.c_str()) == 0) return {};
  return plain.substr(0, plain.find('\0'));
}

std::string ClearProxyForRequest(const std::string& stored, QvCryptRc4CryptFn rc4) {
  const std::string setting = NormaliseProxySetting(stored);
  if (setting == kAutomaticProxy || setting == kNoProxy) return setting;
  const std::vector<std::string> fields = SplitString(setting, ";");
  if (fields.size() != 3) return setting;
  return fields[0] + ";" + fields[1] + ";" + DecodeProxyPassword(fields[2], rc4);
}

}  // namespace qvcom
