// The host's fixed-width business transactions. The client sends each one as a host packet of
// the transaction code, the interface name, the package text (203-byte header, directory and
// fixed-length records, comm/records/host_pkg_opr.h; a caller's prefix may stand in front of
// it) and the request's protection (a digest, or a signed envelope); the host answers return
// code 0 and the reply package as one string.
//
// The dispatcher reads every request by the host's field definitions (the texts of flddef.ini
// and svrflddef.ini, which the client loads as well), logs it, and answers with what is scripted
// for its interface name. A family adds its transaction with one call:
//
//   ScriptFixedWidthReply(host, "NTQACLST", {.sections = {{"NTQACLSTZ", {{{"ACCNBR", "1"}}}}}});
//
// An interface without a script is refused with return code -1. Handlers run on the server's
// thread under the host's mutex: they must not call back into the HostSim.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/transactions/bank_refusals.h"

namespace hostsim {

class HostSim;
struct HostState;

// One record: field name to value (values as the field's type reads and writes them).
using FixedWidthRecord = std::map<std::string, std::string>;
// Interface section name (for example "NTQRYTRSZ") to its records in order.
using FixedWidthSections = std::map<std::string, std::vector<FixedWidthRecord>>;

// What the host received in one fixed-width call.
struct FixedWidthRequest {
  int code = 0;
  std::string interfaceName;
  std::string userNumber;       // the package header's user number, trimmed
  std::string prefix;           // the bytes in front of the package
  FixedWidthSections sections;  // each record's non-empty fields
  std::string envelope;         // the signed form's envelope; empty for the digest form
};

struct FixedWidthReply {
  FixedWidthSections sections{};
  std::string errorCode{};     // empty: success ("SUC0000"); otherwise the package's error code
  std::string errorMessage{};  // with errorCode: ERRMSG of "$ERRORMSG$", the host's message
  char continuation = 'N';     // the header flag the client hands back as CLTDALCOD DALCOD
  int returnCode = 0;          // non-zero: the packet refuses with message and carries no package
  std::string message{};
  // The bank's refusal: its code and its text in the bank's language take the place of
  // errorCode and errorMessage.
  std::optional<BankRefusal> refusal{};
};

// The first record of the request's section; empty when the section is missing or empty.
FixedWidthRecord FirstRecord(const FixedWidthRequest& request, const std::string& section);

using FixedWidthHandler = std::function<FixedWidthReply(const FixedWidthRequest&)>;

// The codes of the fixed-width calls served by RegisterFixedWidthCalls.
inline constexpr int kFixedWidthCodes[] = {2001, 2002, 2005, 2006, 2007, 2008, 2010};

// Serves kFixedWidthCodes and loads the field definitions of tests/fixtures/bank/host.
void RegisterFixedWidthCalls(HostSim& host);
// Serves one more code as a fixed-width call.
void ServeFixedWidthCode(HostSim& host, int code);

// The field definitions (INI text, one section per interface with "PkgLen" first) the host reads
// requests and writes replies by: Set replaces both files, Add appends to svrflddef.ini (a family
// adding its interfaces).
void SetFixedWidthDefinitions(HostSim& host, const std::string& flddef,
                              const std::string& svrflddef);
void AddFixedWidthDefinitions(HostSim& host, const std::string& text);
struct FixedWidthDefinitionFiles {
  std::string flddef, svrflddef;
};
FixedWidthDefinitionFiles FixedWidthDefinitions(HostSim& host);
// The same from inside a transaction (the caller holds the state's mutex).
FixedWidthDefinitionFiles FixedWidthDefinitionsOf(HostState& state);

// The same reply to every call of the interface.
void ScriptFixedWidthReply(HostSim& host, const std::string& interfaceName, FixedWidthReply reply);
// The replies in turn (pages of a query); the last one repeats.
void ScriptFixedWidthReplies(HostSim& host, const std::string& interfaceName,
                             std::vector<FixedWidthReply> replies);
// A reply made from each request.
void ServeFixedWidth(HostSim& host, const std::string& interfaceName, FixedWidthHandler handler);

// For families whose transactions carry a package inside other fields (the certificate log-in):
// the package read by the host's definitions into the request's user number and sections
// (TException of the package when it is none), and the reply package of a script. Called by a
// transaction, under the host's mutex.
void ReadFixedWidthPackage(HostState& state, const std::string& package,
                           FixedWidthRequest& request);
std::string WriteFixedWidthPackage(HostState& state, const FixedWidthRequest& request,
                                   const FixedWidthReply& reply);

// The fixed-width requests received so far, oldest first.
std::vector<FixedWidthRequest> FixedWidthRequests(HostSim& host);

}  // namespace hostsim
