// The port of a named proxy: a server whose port is not a port number (letters, nothing, out of
// range) is refused, with the port's text, before any request is built with it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comm/transport/proxy_setting.h"

namespace qvcom {
namespace {

TEST(ProxyPortTest, AServerWhosePortIsNotANumberIsRefusedWithThePort) {
  const struct {
    const char* setting;
    std::optional<std::string> bad_port;
  } cases[] = {
      {"Paymentx:a;;", "a"},
      {"proxy.bank:80a;alice;c2VjcmV0", "80a"},
      {"proxy.bank:;;", ""},
      {"proxy.bank:0;;", "0"},
      {"proxy.bank:65536;;", "65536"},
      {"proxy.bank:-1;;", "-1"},
      {"proxy.bank: 8080;;", " 8080"},
      {"proxy.bank:8080:1;;", "8080:1"},
      {"[::1]:x;;", "x"},
      {"proxy.bank:8080;;", std::nullopt},
      {"proxy.bank:1;u;p", std::nullopt},
      {"proxy.bank:65535", std::nullopt},
      {"[::1]:3128;;", std::nullopt},
      {"proxy.bank;;", std::nullopt},  // no port: the library's default
      {"PROXYAUTO", std::nullopt},
      {"NONEPROXY", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(BadProxyPort(c.setting), c.bad_port);
    EXPECT_EQ(ParseProxySetting(c.setting).has_value(), !c.bad_port.has_value());
  }
}

}  // namespace
}  // namespace qvcom
