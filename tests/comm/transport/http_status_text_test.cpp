/*
 * Checks three small pieces that need no server: the text made for an HTTP status, the parsing of
 * a proxy setting string, and the time-outs used by default. The tests share no state; each passes
 * literals to a function and compares the result.
 */
#include "comm/transport/http_status_text.h"

#include <gtest/gtest.h>

#include "comm/transport/proxy_setting.h"
#include "comm/transport/transport_settings.h"

namespace qvcom {
namespace {

TEST(HttpStatusTextTest, CodesOfTheTableAndTheRanges) {
  const struct {
    long code;
    const char* text;
  } cases[] = {
      {204,
       "204 - The server has fulfilled the request, but there is no new information to send "
       "back"},
      {404, "404 - The server has not found anything matching the requested URI"},
      {449, "449 - The request should be retried after doing the appropriate action"},
      {418, "418 - Request error"},
      {599, "599 - Server error"},
      {600, "600 - Unknown status code"},
      {306, "306 - Unknown status code"},
  };
  // 418, 599, 600 and 306 show the fallback: a code without its own text takes its range's wording
  // (418 gives "Request error", 599 "Server error"), and one outside those ranges is unknown.
  for (const auto& c : cases) EXPECT_EQ(HttpStatusText(c.code), c.text);
}

TEST(ProxySettingTest, AccessTypesFieldsAndMaxima) {
  using Access = ProxySetting::Access;
  for (const char* system : {"", "PROXYAUTO"})
    EXPECT_EQ(ParseProxySetting(system)->access, Access::kSystem);
  EXPECT_EQ(ParseProxySetting("NONEPROXY")->access, Access::kDirect);
  // Fields past the third are dropped, so "ignored" and "more" must not end up in the password.
  const auto named = ParseProxySetting("proxy.bank:8080;alice;secret;ignored;more");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->access, Access::kNamed);
  EXPECT_EQ(named->server, "proxy.bank:8080");
  EXPECT_EQ(named->user, "alice");
  EXPECT_EQ(named->password, "secret");
  // An empty user keeps its place, so "pw" is still read as the password.
  const auto passwordOnly = ParseProxySetting("proxy:1;;pw");
  EXPECT_EQ(passwordOnly->user, "");
  EXPECT_EQ(passwordOnly->password, "pw");
  EXPECT_EQ(ParseProxySetting("proxy:1")->password, "");
  // The server may have 127 characters but not 128; a user or password of 256 is refused.
  EXPECT_TRUE(ParseProxySetting(std::string(127, 'p')));
  EXPECT_FALSE(ParseProxySetting(std::string(128, 'p')));
  EXPECT_FALSE(ParseProxySetting("p:1;" + std::string(256, 'u')));
  EXPECT_FALSE(ParseProxySetting("p:1;u;" + std::string(256, 'w')));
}

TEST(TransportSettingsTest, TimeOutsDefaultToTheirFixedValues) {
  EXPECT_EQ(TimeoutSetting(kChannelPostTimeoutSetting), 60000);
  EXPECT_EQ(TimeoutSetting(kHttpRequestTimeoutSetting), 60000);
  EXPECT_EQ(TimeoutSetting(kHttpComTimeoutSetting), 5000);
  EXPECT_EQ(TimeoutSetting(kRequestUrlTimeoutSetting), 5000);
}

}  // namespace
}  // namespace qvcom
