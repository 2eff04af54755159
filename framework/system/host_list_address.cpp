/*
 * Picks the server list's address from two settings and returns a refusal as data instead of
 * raising it.
 */
#include "framework/system/host_list_address.h"

#include "framework/system/settings_file.h"
#include "framework/types/str_util.h"
#include "qvplatform/ascii.h"
#include "qvplatform/settings.h"

HostListAddress GetHostListAddress() {
  HostListAddress address;
  // Trimming first makes a value of blanks count as empty, so the second setting is tried.
  address.url = StrUtil::Trim(GetSettingValue("connect", "url"));
  if (address.url.empty()) address.url = StrUtil::Trim(platform::ReadSetting("HostListUrl"));
  if (address.url.empty()) {
    address.refusal = "SDKM301";
  } else if (platform::AsciiLower(address.url).rfind("http:", 0) == 0 &&
             platform::ReadSetting("AllowPlainHostListUrl") != "1") {
    address.refusal = "SDKM302  ;" + address.url;
  }
  return address;
}
