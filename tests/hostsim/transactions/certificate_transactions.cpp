#include "hostsim/transactions/certificate_transactions.h"

#include <map>

#include "framework/types/t_exception.h"
#include "hostsim/server/host_server.h"

namespace hostsim {

// The family's scripts and log, kept in the host's state and used under its mutex.
class CertificateTransactions {
 public:
  std::map<int, CertificateReply> replies;
  std::vector<CertificateRequest> received;
};

namespace {

constexpr int kLogin = 2015, kRelation = 2016, kRenew = 2017, kDownload = 2018, kStatus = 2019;
constexpr int kCodes[] = {kLogin, kRelation, kRenew, kDownload, kStatus};
constexpr size_t kTimeStampSize = 8;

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
    ReadFixedWidthPackage(state, packet.String(), request.record);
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
  const CertificateReply reply =
      scripted != family.replies.end() ? scripted->second : CertificateReply{.package = {{}}};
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

}  // namespace hostsim
