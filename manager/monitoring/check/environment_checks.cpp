// The environment stage of a check run: the program's version and proxy setting, the operating
// system, the browser settings of the registry (version, signed downloads, certificate
// revocation, proxy, data execution prevention), the network configuration and the hosts file.
// Two findings are highlighted: no browser version, and certificate revocation on a system whose
// text contains "2003".
#include "framework/types/qv_string.h"
#include "manager/monitoring/check/check_commands.h"
#include "manager/monitoring/check/system_check.h"
#include "qvplatform/registry.h"

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kBrowserKey[] = "SOFTWARE\\Microsoft\\Internet Explorer\\";
constexpr char kPublishingKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\WinTrust\\Trust Providers\\Software "
    "Publishing\\";
constexpr char kInternetSettingsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\";
constexpr char kBrowserMainKey[] = "SOFTWARE\\Microsoft\\Internet Explorer\\Main";
constexpr int32_t kSignedDownloadBit = 512;

// The values of one key; a value counts as present when its text is not empty.
class KeyValues {
 public:
  KeyValues(syscheck::SystemCheckServices& services, platform::RegRoot root,
            const std::string& path) {
    services.ReadRegistryKey(root, path, values_);
  }
  bool Has(const std::string& name) const { return !Get(name).empty(); }
  std::string Get(const std::string& name) const {
    auto found = values_.find(name);
    return found != values_.end() ? std::string(found->second) : std::string();
  }
  int32_t Number(const std::string& name) const { return QVString(Get(name)).ToLong(); }

 private:
  QVProperty values_;
};

// The proxy setting as shown: a configured proxy's password (its third part) masked, since the
// lines reach the screen and the check log.
std::string ShownProxy(const std::string& proxy) {
  const size_t first = proxy.find(';');
  const size_t second = first == std::string::npos ? first : proxy.find(';', first + 1);
  if (second == std::string::npos || proxy.find(';', second + 1) != std::string::npos ||
      second + 1 == proxy.size()) {
    return proxy;
  }
  return proxy.substr(0, second + 1) + "******";
}

}  // namespace

std::string QVSdkSystemCheck::CheckEnvironment() {
  std::string last;
  const auto report = [&](const std::string& text, bool highlight) {
    Report(text, highlight);
    last = text;
  };

  QVProperty application;
  services_->ReadAppRegistryKey("Application", application);
  const std::string proxy = services_->ProxySetting();
  const std::string proxyPart = proxy == "PROXYAUTO" ? L("SDKM138") : ShownProxy(proxy);
  report(L("SDKM136") + application["Version"] + kCrLf + L("SDKM137") + proxyPart + kCrLf, false);

  const std::string osText = services_->OSVersionText();
  const std::string osLine = L("SDKM139") + osText;
  report(osLine, false);

  const KeyValues browser(*services_, platform::kHKeyLocalMachine, kBrowserKey);
  const std::string version =
      browser.Has("svcVersion") ? browser.Get("svcVersion") : browser.Get("Version");
  if (version.empty()) {
    report(osLine + L("SDKM150"), true);
  } else {
    report(L("SDKM140") + version, false);

    const KeyValues publishing(*services_, platform::kHKeyCurrentUser, kPublishingKey);
    if (publishing.Has("State")) {
      report(L((publishing.Number("State") & kSignedDownloadBit) == 0 ? "SDKM141" : "SDKM142"),
             false);
    }

    const KeyValues internet(*services_, platform::kHKeyCurrentUser, kInternetSettingsKey);
    if (internet.Has("CertificateRevocation")) {
      if (internet.Number("CertificateRevocation") != 1) {
        report(L("SDKM145"), false);
      } else if (osText.find("2003") != std::string::npos) {
        report(L("SDKM144"), true);
      } else {
        report(L("SDKM143"), false);
      }
    }
    if (internet.Has("ProxyEnable")) {
      if (internet.Number("ProxyEnable") == 1) {
        report(L("SDKM146") + kCrLf + L("SDKM148") + internet.Get("ProxyServer") + kCrLf +
                   L("SDKM149") + internet.Get("ProxyOverride"),
               false);
      } else {
        report(L("SDKM147"), false);
      }
    }

    const KeyValues browserMain(*services_, platform::kHKeyLocalMachine, kBrowserMainKey);
    if (browserMain.Has("DEPOff")) {
      report(L(browserMain.Number("DEPOff") == 1 ? "SDKM158" : "SDKM159"), false);
    }
  }

  report(kSeparatorLine, false);

  std::string configuration;
  if (RunProbeCommand(syscheck::NetworkConfigCommand(), configuration)) {
    report(L("SDKM151") + configuration + kSeparatorLine, false);
  }

  std::string hosts;
  if (services_->ReadHostsFile(hosts)) {
    report(L("SDKM152") + kCrLf + QVString::Trim(hosts) + kCrLf, false);
  }
  return last;
}
