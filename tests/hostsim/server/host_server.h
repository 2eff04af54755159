// HostSim: the simulated bank host, an HTTP server on an ephemeral loopback port serving POST
// "/QV4Servlet/QVServer" (channel frames) and GET "/QuayView/QVHOSTS.TXT" (the host list), with
// the handshake registered and room for the transactions of tests (Register). Runs on its own
// thread from Start() until destruction.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hostsim/session/host_state.h"

namespace httplib {
class Server;
}

namespace hostsim {

inline constexpr char kServletPath[] = "QV4Servlet/QVServer";
inline constexpr char kHostListPath[] = "QuayView/QVHOSTS.TXT";

class HostSim {
 public:
  // keyExpansionLabel: the label shared with the client (its setting ChannelKeyExpansionLabel).
  explicit HostSim(std::string keyExpansionLabel);
  ~HostSim();
  HostSim(const HostSim&) = delete;
  HostSim& operator=(const HostSim&) = delete;

  // Binds 127.0.0.1 (port 0: any free port) and serves; the port.
  int Start(int port = 0);

  void Register(int code, Transaction transaction);
  // Changes the faults; takes effect at the next request.
  void SetFaults(const HostFaults& faults);
  int Handshakes();
  // POSTs served so far.
  int Posts();
  const std::string& CertificateDer() const { return state_.identity.CertificateDer(); }
  // The host list served at kHostListPath; until it is set, "127.0.0.1:" + the port + CR LF.
  void SetHostList(std::string text);
  // Runs change on the state under its mutex, for transaction families that keep their own
  // data in it. change must not call back into this object.
  void WithState(const std::function<void(HostState&)>& change);
  // Changes what the server transactions serve, under the host's lock.
  void Configure(const std::function<void(ServerContent&)>& change);
  // Requests of the transaction code served so far.
  int Requests(int code);

 private:
  HostState state_;
  std::optional<std::string> hostList_;
  int port_ = 0;
  int posts_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace hostsim
