/*
 * Turns a stored proxy setting into its clear form, sending only the last of exactly three fields
 * through the caller's decoder.
 */
#include "framework/config/proxy_setting.h"

namespace proxy_setting {

std::string Normalised(const std::string& stored) { return stored.empty() ? kAutomatic : stored; }

std::string Cleared(const std::string& stored,
                    const std::function<std::string(const std::string&)>& decodePassword) {
  const std::string setting = Normalised(stored);
  if (setting == kAutomatic || setting == kNone) return setting;
  const size_t first = setting.find(';');
  const size_t second = first == std::string::npos ? first : setting.find(';', first + 1);
  if (second == std::string::npos || setting.find(';', second + 1) != std::string::npos)
    return setting;
  // For "h;u;xyz" second is 3: "h;u;" is kept with its separators and "xyz" is decoded.
  return setting.substr(0, second + 1) + decodePassword(setting.substr(second + 1));
}

}  // namespace proxy_setting
