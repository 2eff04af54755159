// A test's client of the simulated host: channels to a host on loopback with the handshake done,
// and a fixture holding one plain-HTTP host on an ephemeral port.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "comm/channel/host_channel.h"
#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/io_exception.h"
#include "comm/session/handshake.h"
#include "hostsim/server/host_server.h"
#include "qvplatform/settings.h"

namespace hostsim_test {

struct ChannelOptions {
  bool https = false;
  std::string bankRoots{};  // the roots trusted for HTTPS (PEM or DER)
  int timeoutMs = 0;        // 0 keeps the transport's default
  qvcom::StoredChainSource* chains = nullptr;
};

// A channel to 127.0.0.1:port after the handshake; the 4220 reply's properties go into
// sessionProperties.
inline std::unique_ptr<qvcom::CHostChannel> OpenChannel(
    const std::string& port, const ChannelOptions& options,
    std::map<std::string, std::string>* sessionProperties) {
  static const std::map<std::string, std::string> clientInformation{{"CNAME", "test"}};
  qvcom::ChannelAddress address{
      "127.0.0.1", port, hostsim::kServletPath, "NONEPROXY", options.https, options.timeoutMs, {}};
  auto channel = std::make_unique<qvcom::CHostChannel>(
      std::make_unique<qvcom::HttpFrameTransport>(std::move(address), options.bankRoots));
  qvcom::HandshakeContext context{"127.0.0.1", &clientInformation, sessionProperties, nullptr,
                                  options.chains};
  qvcom::Handshake(*channel, context);
  return channel;
}

// A transaction of these tests: the host answers the string back.
inline constexpr int kEcho = 7001;

inline void RegisterEcho(hostsim::HostSim& host) {
  host.Register(kEcho, [](hostsim::RequestReader& request, hostsim::HostState&) {
    return hostsim::ReplyWriter().String(request.String()).Finish();
  });
}

// The echo of the text through the channel; TIoException for a refused or damaged reply.
inline std::string Echo(qvcom::CHostChannel& channel, const std::string& text) {
  qvcom::CHostPkgWriter request;
  request.PutInt16(kEcho);
  request.PutString(text, false);
  qvcom::CHostPkgReader reply(channel.Send(request.Finish()));
  if (!reply.Check()) throw qvcom::TIoException("damaged reply");
  const int returnCode = reply.GetReturnCode();
  const std::string message = reply.GetErrorText();
  if (returnCode != 0) throw qvcom::TIoException(message);
  return reply.GetString(false);
}

class HostTestClient : public ::testing::Test {
 protected:
  void SetUp() override { port_ = std::to_string(host_.Start()); }

  std::unique_ptr<qvcom::CHostChannel> Connect(int timeoutMs = 0) {
    return OpenChannel(port_, {.timeoutMs = timeoutMs}, &sessionProperties_);
  }

  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  std::string port_;
  std::map<std::string, std::string> sessionProperties_;
};

}  // namespace hostsim_test
