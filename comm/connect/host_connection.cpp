/*
 * Connects a thread's state to one host out of a list and then loads that host's field
 * definitions. ConnectFirstHost calls ConnectHost for each entry, and ConnectHost places the new
 * channel in the state before the handshake, so the handshake and the trust check both read it
 * from there. A TException from an attempt is reduced to its text, which the walk throws itself
 * once the list is used up.
 */
#include "comm/connect/host_connection.h"

#include <memory>
#include <optional>

#include "comm/channel/frame_transport.h"
#include "comm/channel/host_channel.h"
#include "comm/codec/io_exception.h"
#include "comm/session/crypto_chain_source.h"
#include "comm/connect/proxy_password.h"
#include "comm/log/comm_log.h"
#include "comm/server/server_calls.h"
#include "comm/server/state_text_converter.h"
#include "comm/session/handshake.h"
#include "comm/state/com_messages.h"
#include "comm/transport/transport_settings.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"

namespace qvcom {
namespace {

constexpr char kHttpsPortPrefix[] = "443";
constexpr char kConnectedText[] = "connected";

std::unique_ptr<CHostChannel> MakeChannel(const ThreadGlobalData& state, const std::string& host,
                                          const std::string& port, const std::string& servletPath,
                                          const std::string& proxy) {
  ChannelAddress address;
  address.host = host;
  address.port = port;
  address.servletPath = servletPath;
  // The search is pinned to position 0, so "443" and "4430" select HTTPS while "8443" does not.
  address.https = port.rfind(kHttpsPortPrefix, 0) == 0;
  // The proxy text and the function pointer are captured by value because the callback outlives
  // this call; the stored form is cleared anew each time it runs.
  address.proxyForRequest = [proxy, rc4 = state.crypto.rc4_crypt] {
    return ClearProxyForRequest(proxy, rc4);
  };
  return std::make_unique<CHostChannel>(
      std::make_unique<HttpFrameTransport>(std::move(address), BankRootsForHttps()));
}

}  // namespace

void ConnectHost(ThreadGlobalData& state, const std::string& entry, const std::string& servletPath,
                 const std::string& proxy) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos) throw TException(ComMessage(kBadServerAddressId));
  const std::string host = platform::AsciiLower(entry.substr(0, colon));
  // Splitting at the first colon turns "HostA:4430" into host "hosta" and port "4430"; further
  // colons would stay in the port.
  const std::string port = entry.substr(colon + 1);
  CryptoChainSource chains(state.crypto_module);
  try {
    state.channel = MakeChannel(state, host, port, servletPath, proxy);
    StateTextConverter converter(state.converter.get());
    Handshake(*state.channel, HandshakeContext{host, &state.client_info, &state.session_properties,
                                               &converter, &chains});
  } catch (const TIoException&) {
    // A channel whose handshake broke off must not remain in the state as if it were usable.
    state.channel.reset();
    throw;
  }
  const std::string chain = state.channel->ServerChain().ConcatDer();
  // A missing check function counts as a refusal, just like a result of 0.
  if (state.crypto.verify_cert_chain == nullptr ||
      state.crypto.verify_cert_chain(chain.data(), static_cast<int32_t>(chain.size())) == 0) {
    throw TException(ComMessage(kChainRefusedId));
  }
}

void ConnectFirstHost(ThreadGlobalData& state, const std::vector<std::string>& hosts,
                      const std::string& servletPath, const std::string& proxy) {
  // This text survives only when the list has no non-empty entry; otherwise each failure replaces
  // it and the last one is thrown.
  std::string lastFailure = ComMessage(kHostUnreachableId);
  for (const std::string& entry : hosts) {
    if (entry.empty()) continue;
    try {
      ConnectHost(state, entry, servletPath, proxy);
      std::optional<std::string> testFailure;
      // The inner catch holds the test's failure back, so the log entry below is still written for
      // a host that connected but failed its test.
      try {
        TestCom(state, ConnectionTestData());
      } catch (const TException& failure) {
        testFailure = failure.GetMessage();
      }
      AppendCommLog(state.install_folder, entry, kConnectedText, kCommLogInfo);
      if (!testFailure) return;
      lastFailure = *testFailure;
    } catch (const TException& failure) {
      lastFailure = failure.GetMessage();
    }
    // Reached after an exception as well as after a failed test, so the next entry starts without
    // a channel and none is left when the walk ends in a throw.
    state.channel.reset();
  }
  throw TException(lastFailure);
}

bool LoadFieldDefinitions(ThreadGlobalData& state) {
  std::string definitions;
  try {
    definitions = GetSvrFile(state, "flddef.ini", false);
    // The line break keeps the last line of the first file from merging with the first line of the
    // second.
    definitions += "\r\n";
    definitions += GetSvrFile(state, "svrflddef.ini", false);
  } catch (const TException&) {
    return false;
  }
  state.field_definitions.LoadFromStream(definitions);
  return true;
}

}  // namespace qvcom
