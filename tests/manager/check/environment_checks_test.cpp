// The environment stage: the lines it reports for the registry's browser settings, the network
// configuration and the hosts file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_test_support.h"

namespace {

using check_test::kCrLf;
using Lines = std::vector<std::string>;

constexpr platform::RegRoot kMachine = platform::kHKeyLocalMachine;
constexpr platform::RegRoot kUser = platform::kHKeyCurrentUser;
const std::string kBrowser = "SOFTWARE\\Microsoft\\Internet Explorer\\";
const std::string kPublishing =
    "Software\\Microsoft\\Windows\\CurrentVersion\\WinTrust\\Trust Providers\\Software "
    "Publishing\\";
const std::string kInternet = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\";
const std::string kBrowserMain = "SOFTWARE\\Microsoft\\Internet Explorer\\Main";
const std::string kSeparator = std::string(73, '-') + kCrLf;

class EnvironmentChecksTest : public check_test::CheckFixture {
 protected:
  EnvironmentChecksTest() {
    services_->application["Version"] = "2.1.0";
    services_->keys[{kMachine, kBrowser}]["Version"] = "9.11.9600";
    services_->programs["ip addr show"] = {true, "1: lo: <LOOPBACK>\n"};
    services_->hosts = "  127.0.0.1 localhost\n  ";
  }
  void Set(platform::RegRoot root, const std::string& key, const std::string& name,
           const std::string& value) {
    services_->keys[{root, key}][name] = value;
  }
  // The lines between the operating-system line and the separator.
  Lines BrowserLines() {
    Lines all = Reports();
    Lines lines;
    for (size_t i = 2; i < all.size() && all[i] != kSeparator; ++i) lines.push_back(all[i]);
    return lines;
  }
};

TEST_F(EnvironmentChecksTest, EveryLineInOrder) {
  Set(kMachine, kBrowser, "svcVersion", "11.0.9600");
  Set(kUser, kPublishing, "State", "146432");
  Set(kUser, kInternet, "CertificateRevocation", "1");
  Set(kUser, kInternet, "ProxyEnable", "1");
  Set(kUser, kInternet, "ProxyServer", "proxy.example:8080");
  Set(kUser, kInternet, "ProxyOverride", "<local>");
  Set(kMachine, kBrowserMain, "DEPOff", "0");

  EXPECT_EQ(check_->CheckEnvironment(),
            std::string("SDKM152") + kCrLf + "127.0.0.1 localhost\n" + kCrLf);
  EXPECT_EQ(Reports(), (Lines{std::string("SDKM1362.1.0") + kCrLf + "SDKM137SDKM138" + kCrLf,
                              "SDKM139Debian GNU/Linux 12(Linux 6.1), 64-bit", "SDKM14011.0.9600",
                              "SDKM141", "SDKM143",
                              std::string("SDKM146") + kCrLf + "SDKM148proxy.example:8080" + kCrLf +
                                  "SDKM149<local>",
                              "SDKM159", kSeparator, "SDKM1511: lo: <LOOPBACK>\n" + kSeparator,
                              std::string("SDKM152") + kCrLf + "127.0.0.1 localhost\n" + kCrLf}));
  EXPECT_EQ(services_->Commands(), Lines{"ip addr show"});
}

TEST_F(EnvironmentChecksTest, NoBrowserVersionIsHighlightedAndSkipsTheBrowserSettings) {
  services_->keys.erase({kMachine, kBrowser});
  Set(kUser, kPublishing, "State", "146432");
  Set(kUser, kInternet, "ProxyEnable", "0");
  Set(kMachine, kBrowserMain, "DEPOff", "1");
  check_->CheckEnvironment();
  const Lines lines = Reports();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "!SDKM139Debian GNU/Linux 12(Linux 6.1), 64-bitSDKM150");
  EXPECT_EQ(lines[3], kSeparator);
  EXPECT_EQ(lines[4].substr(0, 7), "SDKM151");
  EXPECT_EQ(lines[5].substr(0, 7), "SDKM152");
}

TEST_F(EnvironmentChecksTest, BrowserSettingsGiveTheirLines) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> values;  // "key|name" -> value
    std::string os;
    Lines expected;
  } kCases[] = {
      {"empty svcVersion falls back", {{"B|svcVersion", ""}}, "", {"SDKM1409.11.9600"}},
      {"signed downloads off", {{"P|State", "146944"}}, "", {"SDKM1409.11.9600", "SDKM142"}},
      {"revocation on 2003",
       {{"I|CertificateRevocation", "1"}},
       "Windows Server 2003",
       {"SDKM1409.11.9600", "!SDKM144"}},
      {"revocation 0", {{"I|CertificateRevocation", "0"}}, "", {"SDKM1409.11.9600", "SDKM145"}},
      {"revocation 2", {{"I|CertificateRevocation", "2"}}, "", {"SDKM1409.11.9600", "SDKM145"}},
      {"no proxy", {{"I|ProxyEnable", "0"}}, "", {"SDKM1409.11.9600", "SDKM147"}},
      {"proxy without server",
       {{"I|ProxyEnable", "1"}},
       "",
       {"SDKM1409.11.9600", std::string("SDKM146") + kCrLf + "SDKM148" + kCrLf + "SDKM149"}},
      {"DEP off", {{"M|DEPOff", "1"}}, "", {"SDKM1409.11.9600", "SDKM158"}},
      {"empty values count as absent",
       {{"P|State", ""}, {"I|CertificateRevocation", ""}, {"I|ProxyEnable", ""}, {"M|DEPOff", ""}},
       "",
       {"SDKM1409.11.9600"}},
  };
  for (const auto& c : kCases) {
    services_->keys.clear();
    Set(kMachine, kBrowser, "Version", "9.11.9600");
    if (!c.os.empty()) services_->osText = c.os;
    for (const auto& [where, value] : c.values) {
      const char area = where[0];
      const std::string name = where.substr(2);
      if (area == 'B') Set(kMachine, kBrowser, name, value);
      if (area == 'P') Set(kUser, kPublishing, name, value);
      if (area == 'I') Set(kUser, kInternet, name, value);
      if (area == 'M') Set(kMachine, kBrowserMain, name, value);
    }
    check_->CheckEnvironment();
    EXPECT_EQ(BrowserLines(), c.expected) << c.name;
  }
}

TEST_F(EnvironmentChecksTest, ProxySettingIsShownWithItsPasswordMasked) {
  const struct {
    const char* setting;
    const char* shown;
  } kCases[] = {{"NONEPROXY", "NONEPROXY"},
                {"proxy.example;8080;secret", "proxy.example;8080;******"},
                {"proxy.example;8080;", "proxy.example;8080;"},
                {"a;b;c;d", "a;b;c;d"}};
  for (const auto& c : kCases) {
    services_->proxy = c.setting;
    check_->CheckEnvironment();
    EXPECT_EQ(Reports().front(), std::string("SDKM1362.1.0") + kCrLf + "SDKM137" + c.shown + kCrLf);
  }
}

TEST_F(EnvironmentChecksTest, MissingProgramIsSaidAndUnreadableHostsFileLeftOut) {
  services_->programs["ip addr show"] = {false, ""};
  services_->hostsReadable = false;
  check_->CheckEnvironment();
  const Lines lines = Reports();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], kSeparator);
  EXPECT_EQ(lines[4], "SDKM271  ;ip");
}

}  // namespace
