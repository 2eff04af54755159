// HostSim: the simulated bank host, an HTTP or HTTPS server on an ephemeral loopback port serving
// POST "/QV4Servlet/QVServer" (channel frames, and the plain form commands "Cmd=..." of
// HostState::formCommands), GET "/QuayView/QVHOSTS.TXT" (the host list), the pages the system
// check asks for, and the other files a test gives it, with
// the handshake registered and room for the transactions of tests (Register). Runs on its own
// thread from Start() until destruction.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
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
// The server list of the base module's login, served when a test gives it (ServeFile).
inline constexpr char kServerListPath[] = "QuayView/QVHOSTS2.TXT";
// What the system check asks of a server, served unless a test gives its own: GET "/" (the
// server's page), GET kServletPath with "isTest" (the test reply "ClientIp=<the client's
// address>,ServerNo=1") and the speed-test file of kSpeedTestFileSize bytes.
inline constexpr char kSpeedTestPath[] = "QuayView/Quayview/bus/quayview_speed_test.test";
inline constexpr size_t kSpeedTestFileSize = 256 * 1024;

struct HostOptions {
  // HTTPS with the PKI's TLS certificate for 127.0.0.1 (and localhost) instead of plain HTTP.
  bool https = false;
  // The test PKI: the handshake key and chain, the TLS key and certificate.
  std::string pkiFolder = DefaultPkiFolder();
  // Closes each connection after its answer. The server serves a kept-alive connection on one of
  // its few threads until the client leaves it idle for seconds: with more clients than threads
  // (hundreds of sessions, each with its connection) the others wait that long for each exchange.
  bool closeAfterEachAnswer = false;
  // Every answer waits this long before it goes out, as the answers of a bank at network distance
  // arrive late: the same for every exchange, unlike the fault HostFaults::delayMs, and added to
  // it. A connection's set-up is not delayed (clients keep theirs alive). The wait holds one of
  // the server's threads, so more simultaneous exchanges than threads queue behind it.
  std::chrono::milliseconds replyDelay{0};
  // When set, each answer reads its delay from this file (a number of milliseconds, at most
  // 60000) and falls back to replyDelay while the file is absent or holds no such number: a test
  // slows the bank down at the moment it chooses.
  std::string replyDelayFile;
  // The language the bank's refusals are written in.
  BankLanguage language = BankLanguage::kSimplifiedChinese;
};

class HostSim {
 public:
  // keyExpansionLabel: the label shared with the client (its setting ChannelKeyExpansionLabel).
  explicit HostSim(std::string keyExpansionLabel, const HostOptions& options = {});
  ~HostSim();
  HostSim(const HostSim&) = delete;
  HostSim& operator=(const HostSim&) = delete;

  // Binds 127.0.0.1 (port 0: any free port whose text does not begin with "443") and serves;
  // the port, or -1 when it cannot be bound.
  int Start(int port = 0);

  void Register(int code, Transaction transaction);
  // Changes the faults; takes effect at the next request.
  void SetFaults(const HostFaults& faults);
  int Handshakes();
  // POSTs served so far.
  int Posts();
  // The certificate chain the handshake sends.
  const std::string& ChainDer() const { return state_.identity.ChainDer(); }
  // The host list served at kHostListPath; until it is set, "127.0.0.1:" + the port + CR LF.
  void SetHostList(std::string text);
  // A text served at GET "/" + path (e.g. the server list "QuayView/QVHOSTS2.TXT").
  void ServeFile(const std::string& path, std::string text);
  // Runs change on the state under its mutex, for transaction families that keep their own
  // data in it. change must not call back into this object.
  void WithState(const std::function<void(HostState&)>& change);
  // Changes what the server transactions serve, under the host's lock.
  void Configure(const std::function<void(ServerContent&)>& change);
  // Requests of the transaction code served so far.
  int Requests(int code);

 private:
  HostState state_;
  std::map<std::string, std::string> files_;
  int port_ = 0;
  int posts_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace hostsim
