#include "hostsim/transactions/certificate_transactions.h"

#include <map>
#include <set>
#include <stdexcept>

#include "framework/types/t_exception.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/bank_refusals.h"
#include "hostsim/transactions/login_transactions.h"
#include "hostsim/transactions/signed_request_check.h"

namespace hostsim {
namespace {

// A key as the bank keeps it: its record, and the request that waits for the approval.
struct BankKeyState {
  BankKeyRecord record;
  std::string waitingRequest;
};

}  // namespace

// The family's scripts, log and the bank's keys, kept in the host's state and used under its
// mutex.
class CertificateTransactions {
 public:
  CertificateTransactions() {
    for (const TestUser& user : TestUsers()) {
      if (!user.keyNumber.empty() && user.associationStatus == "F") Tie(user.keyNumber, user);
    }
  }
  void Tie(const std::string& keyNumber, const TestUser& user) {
    ties[keyNumber].insert(user.loginName);
  }
  bool Tied(const std::string& keyNumber, const TestUser& user) const {
    const auto found = ties.find(keyNumber);
    return found != ties.end() && found->second.count(user.loginName) > 0;
  }

  std::map<int, CertificateReply> replies;
  std::vector<CertificateRequest> received;
  std::map<std::string, BankKeyState> keys;
  // The login names (as TestUsers writes them) each key is tied to.
  std::map<std::string, std::set<std::string>> ties;
};

namespace {

constexpr int kLogin = 2015, kRelation = 2016, kRenew = 2017, kDownload = 2018, kStatus = 2019;
constexpr int kCodes[] = {kLogin, kRelation, kRenew, kDownload, kStatus};
constexpr size_t kTimeStampSize = 8;

// The reply sections of 2018 and 2019: a certificate (at most 2048 bytes, as a key holds it)
// with its stated length, and the state.
constexpr char kCertificateDefinitions[] =
    "[CTFCEDNLZ1]\r\nPkgLen=6156\r\nSIGCLN=0&4N\r\nSIGCET=4&2048\r\nENCCLN=2052&4N\r\n"
    "ENCCET=2056&2048\r\nENCKLN=4104&4N\r\nENCKEY=4108&2048\r\n"
    "[CTFCESTSZ1]\r\nPkgLen=9\r\nCETSTS=0&9\r\n";

// The certificate states (CETSTS).
constexpr char kApplied[] = "FRMINIREQ";
constexpr char kIssued[] = "FRMINIFIN";
constexpr char kDownloaded[] = "FRMINIDNL";
constexpr char kRenewing[] = "FRMINIUPT";
constexpr char kRenewed[] = "FRMUPTFIN";
constexpr char kRenewalDownloaded[] = "FRMUPTDNL";

CertificateTransactions& Certificates(HostState& state) {
  if (!state.certificates) state.certificates = std::make_shared<CertificateTransactions>();
  return *state.certificates;
}

// The request's fields after its code, as each code lays them out.
CertificateRequest Read(RequestReader& packet, HostState& state) {
  CertificateRequest request;
  request.code = packet.Code();
  if (request.code == kLogin || request.code == kRelation) {
    request.interfaceName = packet.String();
    request.name = packet.String();
    request.record.code = request.code;
    request.record.interfaceName = request.interfaceName;
    request.package = packet.String();
    ReadFixedWidthPackage(state, request.package, request.record);
  } else {
    request.name = packet.String();
  }
  if (request.code == kRenew) request.renewal = packet.String();
  if (request.code == kLogin || request.code == kRelation || request.code == kRenew) {
    request.timeStamp = packet.Bytes(kTimeStampSize);
    request.envelope = packet.String();
    request.data = packet.String();
  }
  request.complete = request.timeStamp.size() == kTimeStampSize || request.code >= kDownload;
  request.complete = request.complete && packet.Rest().empty();
  return request;
}

std::string Refusal(const HostState& state, BankRefusal refusal, const std::string& value = {}) {
  return ReplyWriter(-1, HostRefusal(state.language, refusal, value)).Finish();
}

std::string WithPackage(HostState& state, int code, FixedWidthSections sections) {
  FixedWidthRequest request;
  request.code = code;
  FixedWidthReply reply;
  reply.sections = std::move(sections);
  return ReplyWriter(0).String(WriteFixedWidthPackage(state, request, reply)).Finish();
}

std::string Status(const CertificateRequest& request, BankKeyState& key, HostState& state) {
  return WithPackage(state, request.code, {{"CTFCESTSZ1", {{{"CETSTS", key.record.state}}}}});
}

std::string Download(const CertificateRequest& request, BankKeyState& key, HostState& state) {
  const IssuedCertificates& issued = key.record.issued;
  if (issued.signing.empty()) {
    return Refusal(state, BankRefusal::kNotIssuedYet);
  }
  const std::string reply = WithPackage(state, request.code,
                                        {{"CTFCEDNLZ1",
                                          {{{"SIGCLN", std::to_string(issued.signing.size())},
                                            {"SIGCET", issued.signing},
                                            {"ENCCLN", std::to_string(issued.encryption.size())},
                                            {"ENCCET", issued.encryption},
                                            {"ENCKLN", std::to_string(issued.encryptionKey.size())},
                                            {"ENCKEY", issued.encryptionKey}}}}});
  if (key.record.state == kIssued) key.record.state = kDownloaded;
  if (key.record.state == kRenewed) key.record.state = kRenewalDownloaded;
  return reply;
}

// A renewal for the same key of the certificate the bank issued, which it then approves.
std::string Renew(const CertificateRequest& request, BankKeyState& key, HostState& state) {
  if (key.record.state != kDownloaded && key.record.state != kRenewalDownloaded) {
    return Refusal(state, BankRefusal::kNoRenewalInState, key.record.state);
  }
  bool sameKey = false;
  try {
    sameKey = RequestPublicKey(request.renewal) == CertificatePublicKey(key.record.issued.signing);
  } catch (const std::runtime_error&) {
  }
  if (!sameKey) {
    return Refusal(state, BankRefusal::kRenewalNotSigned);
  }
  if (request.data != key.record.issued.signing) {
    return Refusal(state, BankRefusal::kNotTheBanksCertificate);
  }
  key.waitingRequest = request.renewal;
  key.record.state = kRenewing;
  key.record.awaitingApproval = true;
  return ReplyWriter(0).Finish();
}

// The user of a signed request (the login's or the association's section), or the refusal when
// the login name or password is wrong, the certificate is not the bank's or the request is not
// signed by its key.
const TestUser* SigningUser(const CertificateRequest& request, const char* section,
                            HostState& state, std::string& refusal) {
  const TestUser* user = LoggingInUser(request.record, section);
  if (user == nullptr) {
    refusal = Refusal(state, BankRefusal::kLoginRefused);
    return nullptr;
  }
  switch (CheckSignedRequest(state.pkiFolder, request.data, request.package + request.timeStamp,
                             request.envelope)) {
    case SignedRequestCheck::kNotIssuedByTheBank:
      refusal = Refusal(state, BankRefusal::kNotIssuedByTheBank);
      return nullptr;
    case SignedRequestCheck::kBadSignature:
      refusal = Refusal(state, BankRefusal::kBadSignature);
      return nullptr;
    case SignedRequestCheck::kValid:
      break;
  }
  return user;
}

// The reply's package written for the request's interface; refused when the host's definitions
// lack its sections (a test that gave definitions of its own).
std::string InterfaceReply(HostState& state, const CertificateRequest& request,
                           const FixedWidthReply& reply) {
  try {
    return ReplyWriter(0).String(WriteFixedWidthPackage(state, request.record, reply)).Finish();
  } catch (const TException& e) {
    return ReplyWriter(-1, "bank reply of " + request.interfaceName + ": " + e.GetMessage())
        .Finish();
  }
}

// The certificate login: the user of a key tied to it logs in with the reply of the host login;
// a key not tied to the user is refused NCB3101, on which the client asks the bank to tie it.
std::string CertificateLogin(const CertificateRequest& request, HostState& state,
                             CertificateTransactions& family) {
  std::string refusal;
  const TestUser* user = SigningUser(request, "NTUSRLGNX", state, refusal);
  if (user == nullptr) return refusal;
  if (!family.Tied(request.name, *user)) return Refusal(state, BankRefusal::kKeyNotTied);
  return InterfaceReply(state, request, LoginReply(*user));
}

// The association of the key with the user: the status of the user's company (AUTSTS) decides.
// "F": the key is tied to the user at once; "A": the tie waits for the company administrator's
// approval, which the reply tells the client (it shows the contact tip).
std::string Associate(const CertificateRequest& request, HostState& state,
                      CertificateTransactions& family) {
  std::string refusal;
  const TestUser* user = SigningUser(request, "NTSETRLTX", state, refusal);
  if (user == nullptr) return refusal;
  if (user->associationStatus == "F") family.Tie(request.name, *user);
  FixedWidthReply reply;
  reply.sections["NTSETRLTZ"] = {{{"AUTSTS", user->associationStatus},
                                  {"LGNNAM", user->loginName},
                                  {"USRNAM", user->userName}}};
  return InterfaceReply(state, request, reply);
}

using UserService = std::string (*)(const CertificateRequest&, HostState&,
                                    CertificateTransactions&);
constexpr std::pair<int, UserService> kUserServices[] = {{kLogin, &CertificateLogin},
                                                         {kRelation, &Associate}};

using BankService = std::string (*)(const CertificateRequest&, BankKeyState&, HostState&);
constexpr std::pair<int, BankService> kBankServices[] = {
    {kRenew, &Renew}, {kDownload, &Download}, {kStatus, &Status}};

// The bank's answer from its users and its records of the keys.
std::string ServeBank(const CertificateRequest& request, HostState& state,
                      CertificateTransactions& family) {
  for (const auto& [code, serve] : kUserServices) {
    if (code == request.code) return serve(request, state, family);
  }
  for (const auto& [code, serve] : kBankServices) {
    if (code != request.code) continue;
    const auto key = family.keys.find(request.name);
    if (key == family.keys.end()) return Refusal(state, BankRefusal::kUnknownKey, request.name);
    return serve(request, key->second, state);
  }
  return ReplyWriter(-1, "no certificate transaction " + std::to_string(request.code)).Finish();
}

std::string Serve(RequestReader& packet, HostState& state) {
  CertificateRequest request;
  try {
    request = Read(packet, state);
  } catch (const TException& e) {
    return ReplyWriter(-1, "unreadable certificate request: " + e.GetMessage()).Finish();
  }
  CertificateTransactions& family = Certificates(state);
  family.received.push_back(request);
  const auto scripted = family.replies.find(request.code);
  if (scripted == family.replies.end()) return ServeBank(request, state, family);
  const CertificateReply& reply = scripted->second;
  ReplyWriter answer(reply.returnCode, reply.message);
  const bool carries = reply.returnCode == 0 || (request.code == kLogin && reply.returnCode > 0);
  if (!carries || request.code == kRenew) return answer.Finish();
  if (!reply.package) return answer.String(reply.bytes).Finish();
  FixedWidthReply sections;
  sections.sections = *reply.package;
  try {
    return answer.String(WriteFixedWidthPackage(state, request.record, sections)).Finish();
  } catch (const TException& e) {
    return ReplyWriter(-1, "scripted certificate reply: " + e.GetMessage()).Finish();
  }
}

}  // namespace

void RegisterCertificateTransactions(HostSim& host) {
  AddFixedWidthDefinitions(host, kCertificateDefinitions);
  for (const int code : kCodes) host.Register(code, &Serve);
}

void ScriptCertificateReply(HostSim& host, int code, CertificateReply reply) {
  host.WithState([&](HostState& state) { Certificates(state).replies[code] = std::move(reply); });
}

std::vector<CertificateRequest> CertificateRequests(HostSim& host) {
  std::vector<CertificateRequest> received;
  host.WithState([&](HostState& state) { received = Certificates(state).received; });
  return received;
}

void RegisterIssuedKey(HostSim& host, const std::string& keyNumber,
                       const std::string& certificate) {
  host.WithState([&](HostState& state) {
    BankKeyState& key = Certificates(state).keys[keyNumber];
    key = BankKeyState{};
    key.record.state = kDownloaded;
    key.record.issued.signing = certificate;
  });
}

void ReceiveKeyApplication(HostSim& host, const std::string& keyNumber,
                           const std::string& request) {
  RequestPublicKey(request);  // signed by its key, or refused here
  host.WithState([&](HostState& state) {
    BankKeyState& key = Certificates(state).keys[keyNumber];
    key = BankKeyState{};
    key.record.state = kApplied;
    key.record.awaitingApproval = true;
    key.waitingRequest = request;
  });
}

bool ApproveKeyCertificate(HostSim& host, const std::string& keyNumber) {
  std::string request, pkiFolder;
  host.WithState([&](HostState& state) {
    const auto key = Certificates(state).keys.find(keyNumber);
    if (key != Certificates(state).keys.end()) request = key->second.waitingRequest;
    pkiFolder = state.pkiFolder;
  });
  if (request.empty()) return false;
  // Issued outside the host's lock: making the encryption key takes a while.
  IssuedCertificates issued = IssueCertificates(pkiFolder, request);
  host.WithState([&](HostState& state) {
    BankKeyState& key = Certificates(state).keys[keyNumber];
    key.record.state = key.record.state == kRenewing ? kRenewed : kIssued;
    key.record.issued = std::move(issued);
    key.record.awaitingApproval = false;
    key.waitingRequest.clear();
  });
  return true;
}

std::optional<BankKeyRecord> BankKey(HostSim& host, const std::string& keyNumber) {
  std::optional<BankKeyRecord> record;
  host.WithState([&](HostState& state) {
    const auto key = Certificates(state).keys.find(keyNumber);
    if (key != Certificates(state).keys.end()) record = key->second.record;
  });
  return record;
}

}  // namespace hostsim
