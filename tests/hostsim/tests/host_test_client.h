// A test's client of the simulated host: the host on an ephemeral loopback port and channels to
// it with the handshake done.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "comm/channel/host_channel.h"
#include "comm/session/handshake.h"
#include "hostsim/server/host_server.h"
#include "qvplatform/settings.h"

namespace hostsim_test {

class HostTestClient : public ::testing::Test {
 protected:
  void SetUp() override { port_ = std::to_string(host_.Start()); }

  // A secure channel to the host; timeoutMs 0 keeps the transport's default.
  std::unique_ptr<qvcom::CHostChannel> Connect(int timeoutMs = 0) {
    qvcom::ChannelAddress address{"127.0.0.1", port_, hostsim::kServletPath,
                                  "NONEPROXY", false, timeoutMs};
    auto channel = std::make_unique<qvcom::CHostChannel>(
        std::make_unique<qvcom::HttpFrameTransport>(std::move(address), ""));
    qvcom::HandshakeContext context{"127.0.0.1", &clientInformation_, &sessionProperties_, nullptr,
                                    nullptr};
    qvcom::Handshake(*channel, context);
    return channel;
  }

  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  std::string port_;
  std::map<std::string, std::string> clientInformation_{{"CNAME", "test"}};
  std::map<std::string, std::string> sessionProperties_;
};

}  // namespace hostsim_test
