/*
 * Checks how GetHostListAddress chooses between the connect url of the encrypted settings file and
 * the setting HostListUrl, and when it adds a refusal to the url. The rows share one installation,
 * so each rewrites the file and both settings before its single call. The source is chosen before
 * plain http is judged, which is why a refused connect url does not fall back to an https setting.
 */
#include "framework/system/host_list_address.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/settings_file.h"
#include "support/system_installation.h"

namespace {

using system_test::SystemInstallation;

TEST(HostListAddressTest, TheConnectUrlElseTheSettingAndPlainHttpOnlyWhenAllowed) {
  SystemInstallation& system = SystemInstallation::Get();
  system.RemoveDataFolders();
  std::filesystem::create_directories(system.root() + "SysProp/formats");
  const struct {
    const char* name;
    const char* connectUrl;   // the settings file's connect url
    const char* hostListUrl;  // the setting HostListUrl ("": the built-in default)
    const char* allowPlain;
    std::string url;
    // Empty when the url may be used; otherwise SDKM302, two blanks, a semicolon and the url, or
    // SDKM301 alone.
    std::string refusal;  // a message id with its value
  } kCases[] = {
      {"the connect url", "https://a.example/L.TXT", "https://b.example/L.TXT", "0",
       "https://a.example/L.TXT", ""},
      {"a blank connect url: the setting", "  ", "https://b.example/L.TXT", "0",
       "https://b.example/L.TXT", ""},
      {"plain http refused", "", " http://b.example/L.TXT ", "0", "http://b.example/L.TXT",
       "SDKM302  ;http://b.example/L.TXT"},
      {"plain http allowed", "", "HTTP://b.example/L.TXT", "1", "HTTP://b.example/L.TXT", ""},
      {"plain connect url refused too", "http://a.example/L.TXT", "https://b.example/L.TXT", "0",
       "http://a.example/L.TXT", "SDKM302  ;http://a.example/L.TXT"},
      {"nothing set", "", " ", "0", "", "SDKM301"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The " ;" closes the field, and a value of blanks alone counts as no connect url.
    g_QVCrypt->WriteQVEncryptedFile(system.root() + kSettingsFileRelativePath,
                                    std::string("[connect]\r\nurl=") + c.connectUrl + " ;\r\n");
    system.SetValue("Settings", "HostListUrl", c.hostListUrl);
    system.SetValue("Settings", "AllowPlainHostListUrl", c.allowPlain);
    const HostListAddress address = GetHostListAddress();
    EXPECT_EQ(address.url, c.url);
    EXPECT_EQ(address.refusal, c.refusal);
  }
  system.ResetRegistry();
  system.RemoveDataFolders();
}

}  // namespace
