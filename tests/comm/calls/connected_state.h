// A thread state whose channel is connected to the simulated host on loopback: the channel and
// its handshake are set up directly, as InitCom's connection does, so that the calls run their
// whole road (packets, frames, cipher, HTTP) against the host's side.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "comm/channel/host_channel.h"
#include "comm/session/handshake.h"
#include "comm/state/thread_global_data.h"
#include "hostsim/server/host_server.h"
#include "qvplatform/settings.h"

namespace calls_test {

class ConnectedState {
 public:
  ConnectedState() : host_(platform::ReadSetting(qvcom::kKeyExpansionLabelSetting)) {
    port_ = std::to_string(host_.Start());
  }

  hostsim::HostSim& Host() { return host_; }

  // A state with a channel that finished its handshake with the host, and the definitions.
  qvcom::ThreadGlobalData& Connect(const std::string& fieldDefinitions = std::string(),
                                   int timeoutMs = 0) {
    qvcom::ChannelAddress address;
    address.host = "127.0.0.1";
    address.port = port_;
    address.servletPath = hostsim::kServletPath;
    address.proxy = "NONEPROXY";
    address.timeoutMs = timeoutMs;
    auto channel = std::make_shared<qvcom::CHostChannel>(
        std::make_unique<qvcom::HttpFrameTransport>(std::move(address), ""));
    qvcom::HandshakeContext context{"127.0.0.1", &clientInformation_, &state_.session_properties,
                                    nullptr, nullptr};
    qvcom::Handshake(*channel, context);
    state_.channel = std::move(channel);
    state_.field_definitions.LoadFromStream(fieldDefinitions);
    return state_;
  }

  qvcom::ThreadGlobalData& State() { return state_; }

 private:
  hostsim::HostSim host_;
  std::string port_;
  std::map<std::string, std::string> clientInformation_{{"CNAME", "calls-test"}};
  qvcom::ThreadGlobalData state_;
};

}  // namespace calls_test
