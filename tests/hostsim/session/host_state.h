// What the simulated host remembers between requests: each client session's handshake values
// and cipher, the transfers of sub-packages and announced replies, the faults to inject and the
// registry of transactions. Every handshake opens a session of its own, named by the session
// value of the frame headers, so several clients (one per logged-in user) talk to one host at
// once; every request holds the state's mutex.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/crypto/session_cipher.h"
#include "hostsim/frames/host_packets.h"
#include "hostsim/keys/host_identity.h"

namespace hostsim {

struct HostFaults {
  int delayMs = 0;              // every POST waits this long before answering
  bool badSignature = false;    // 4220's signature does not verify
  bool damagedTrailer = false;  // reply packets carry a wrong trailer
  bool shortFrames = false;     // reply frames are cut to 15 bytes
  int announceAbove = -1;       // reply frames longer than this are announced (0xFD)
  int announcedShortBy = 0;     // announced pieces add up to this many bytes fewer
  bool expiredSession = false;  // every transaction answers return code -2 with FSSC020
  bool wrongLengths = false;    // reply packets' message length claims more than they hold
  bool dropConnection = false;  // every POST's connection closes before the reply's body
  // Every reply frame is announced (0xFD) as the longest chain of pieces the client takes, with
  // the largest total; after the frame itself the pieces come back empty, for ever.
  bool endlessContinuation = false;
  // The answers of this transaction code (0: none) wait holdMs before they go out, without
  // holding the host: a bank that keeps one kind of request while it answers the others.
  int holdCode = 0;
  int holdMs = 0;
};

// What the server transactions serve (transactions/server_transactions.h).
struct ServerContent {
  // Files of 4106 and 2306 by the name the client asks for.
  std::map<std::string, std::string> files;
  // Properties of 4104 by name: key and value pairs in reply order.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> properties;
  // The server clock (4240, 4105) is the client's local clock basis plus this shift.
  int64_t clockShiftMs = 0;
  // When set, 4105 answers these six values (year to second) instead of the clock.
  std::optional<std::array<int32_t, 6>> dateParts;
  // The key text of 4241.
  std::string publicKey;
};

// The language of the bank's refusals: the client's installation's (its Language value).
enum class BankLanguage { kSimplifiedChinese, kTraditionalChinese, kEnglish };

struct HostState;
class FixedWidthCalls;
class CertificateTransactions;
class AccountTransactions;
class FileTransferStore;
// A transaction: the request (its code already read) to the reply packet.
using Transaction = std::function<std::string(RequestReader& request, HostState& state)>;

// One client's handshake values and, once its key exchange succeeded, its session cipher.
struct ClientSession {
  std::string clientRandom, serverRandom;
  std::unique_ptr<qvcom::CSessionCipher> cipher;
};

struct HostState {
  explicit HostState(const std::string& pkiFolder = DefaultPkiFolder())
      : pkiFolder(pkiFolder), identity(pkiFolder) {}

  std::mutex mutex;
  const std::string pkiFolder;  // the test PKI, whose root issues the users' certificates
  HostIdentity identity;
  HostFaults faults;
  BankLanguage language = BankLanguage::kSimplifiedChinese;
  std::map<int, Transaction> transactions;
  std::string keyExpansionLabel;
  std::string sessionProperties = "CIP=127.0.0.1 ;SNO=1";
  // The cipher of the session being served, or null before its key exchange.
  qvcom::CSessionCipher* Cipher() {
    const auto found = sessions.find(session);
    return found == sessions.end() ? nullptr : found->second.cipher.get();
  }
  // The session value of the request being served; replies carry it back.
  uint32_t session = 0;
  uint32_t nextSession = 0x5EED0001;
  std::map<uint32_t, ClientSession> sessions;
  int32_t nextTransfer = 1;
  std::map<int32_t, std::string> inbound;   // sub-package transfers being assembled
  std::map<int32_t, std::string> outbound;  // announced replies waiting to be fetched
  int handshakes = 0;
  // The fixed-width calls' definitions, scripts and log, made by their first use.
  std::shared_ptr<FixedWidthCalls> fixedWidthCalls;
  std::shared_ptr<CertificateTransactions> certificates;
  std::shared_ptr<AccountTransactions> accounts;
  std::shared_ptr<FileTransferStore> fileTransfers;
  // Requests served per transaction code, so tests see which exchanges took place.
  std::map<int, int> requestCounts;
  // Set while a request is served when its answer is to be held (HostFaults::holdCode).
  bool holdReply = false;
  ServerContent server;
  // The plain form requests ("Cmd=" + number + "&...") POSTed to the servlet beside the frames:
  // the request's fields to the reply text; a command without a handler is answered empty.
  std::map<std::string, std::function<std::string(const std::map<std::string, std::string>&)>>
      formCommands;
};

}  // namespace hostsim
