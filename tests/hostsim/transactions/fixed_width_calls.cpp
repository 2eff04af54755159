/*
 * Takes fixed-width packages apart, passes them to the handler registered for their interface
 * name, and builds the reply package from the sections the handler returns. The definitions,
 * handlers and request log live in one object in the host's state, made at first use by whichever
 * function needs it first. A request is parsed, logged, handled and then written back with the
 * same definition table, so layouts must be added before a request or reply uses them. Other
 * transaction families can read and write packages directly, without a handler.
 */
#include "hostsim/transactions/fixed_width_calls.h"

#include <ctime>
#include <memory>
#include <utility>

#include "comm/records/field_definition_table.h"
#include "comm/records/host_pkg_opr.h"
#include "framework/config/t_ini.h"
#include "framework/types/t_exception.h"
#include "hostsim/server/host_server.h"
#include "qvplatform/file_system.h"

namespace hostsim {

// The dispatcher's data, kept in the host's state and used under its mutex.
class FixedWidthCalls {
 public:
  void SetDefinitions(std::string flddef, std::string svrflddef) {
    files_ = {std::move(flddef), std::move(svrflddef)};
    // The client joins the two files the same way.
    TIni joined;
    // The line break keeps the last line of the first file from running into the first section of
    // the second.
    joined.LoadFromStream(files_.flddef + "\r\n" + files_.svrflddef);
    table_ = std::make_unique<qvcom::IniFieldDefinitionTable>(joined);
  }
  const FixedWidthDefinitionFiles& Files() const { return files_; }
  const qvcom::FieldDefinitionTable& Table() const { return *table_; }

  std::map<std::string, FixedWidthHandler> handlers;
  std::vector<FixedWidthRequest> received;

 private:
  FixedWidthDefinitionFiles files_;
  std::unique_ptr<qvcom::IniFieldDefinitionTable> table_;
};

namespace {

// Offsets count from the start of the package, not of the request body, which may carry a prefix.
// The header is also the least a package can measure.
constexpr size_t kHeaderSize = 203;
constexpr size_t kFlagOffset = 54;
constexpr size_t kUserNumberOffset = 76, kUserNumberWidth = 26;
constexpr size_t kReturnCodeOffset = 126, kReturnCodeWidth = 7;
constexpr char kHeaderMark[] = "0203NB";  // bytes 2 to 7 of every package
constexpr uint8_t kDigestSize = 20;

std::string Refusal(const std::string& message) { return ReplyWriter(-1, message).Finish(); }

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Fixture(const char* name) {
  std::string text;
  (void)platform::DefaultFileSystem().ReadFile(std::string(QV_HOSTSIM_FIXTURES) + "/" + name,
                                               &text);
  return text;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
  return text;
}

// The protection after the request text: a 20-byte digest, or a time stamp and an envelope.
std::string Envelope(const std::string& protection) {
  // The digest form is exactly 24 bytes: a four-byte length of 20, then the digest. The explicit
  // count of 3 is needed because a plain literal would end at its first zero byte.
  const bool digest = protection.size() == 4u + kDigestSize &&
                      protection.compare(0, 4, std::string("\0\0\0", 3) + char(kDigestSize)) == 0;
  if (digest || protection.size() < 12) return {};
  uint32_t length = 0;
  // The length is big-endian after the 8-byte time stamp: bytes 0, 0, 1, 0 give 256. A length
  // beyond the end yields just the bytes that are there.
  for (size_t at = 8; at < 12; ++at) length = length << 8 | static_cast<uint8_t>(protection[at]);
  return protection.substr(12, length);
}

// Expects the package to begin at its header, with any prefix already cut off. Records are
// appended to the request's sections, so the request should come in with none.
void Receive(const std::string& package, const qvcom::FieldDefinitionTable& table,
             FixedWidthRequest& request) {
  const qvcom::CHostPkgOpr parsed(package, table);
  request.userNumber = Trimmed(package.substr(kUserNumberOffset, kUserNumberWidth));
  for (const std::string& name : parsed.InterfaceNames()) {
    // Makes the entry even when the section has no records, so readers must check for an empty
    // list as well as a missing section.
    auto& records = request.sections[name];
    for (int index = 0; index < parsed.RecordCount(name); ++index) {
      parsed.GetRecordAsMap(records.emplace_back(), name, index, false);
    }
  }
}

std::string Package(const FixedWidthRequest& request, const FixedWidthReply& reply,
                    const qvcom::FieldDefinitionTable& table) {
  qvcom::CHostPkgOpr package({request.interfaceName, request.userNumber, Now(), "QVHOSTSIM", ""},
                             table);
  for (const auto& [name, records] : reply.sections) {
    for (int index = 0; index < static_cast<int>(records.size()); ++index) {
      package.SetRecordFromMap(records[index], name, index, false);
      // Fields the definitions lack fail here rather than vanish.
      for (const auto& [field, value] : records[index]) {
        package.SetFieldValue(name, field, value, index);
      }
    }
  }
  if (!reply.errorCode.empty())
    package.SetFieldValue("$ERRORMSG$", "ERRMSG", reply.errorMessage, 0);
  // The error code and flag are patched into the finished text at fixed offsets, so this has to
  // follow the last field. The code is cut or padded to exactly 7 characters, as in "E1" plus five
  // spaces, which keeps everything behind it in place.
  std::string text = package.Build();
  if (!reply.errorCode.empty()) {
    std::string code = reply.errorCode.substr(0, kReturnCodeWidth);
    code.resize(kReturnCodeWidth, ' ');
    text.replace(kReturnCodeOffset, kReturnCodeWidth, code);
  }
  text[kFlagOffset] = reply.continuation;
  return text;
}

// Relies on the dispatcher existing already: codes are entered only after Calls has made it.
std::string Serve(RequestReader& packet, HostState& state) {
  FixedWidthCalls& calls = *state.fixedWidthCalls;
  FixedWidthRequest request;
  request.code = packet.Code();
  request.interfaceName = packet.String();
  const std::string body = packet.String();
  request.envelope = Envelope(packet.Rest());
  const size_t mark = body.find(kHeaderMark);
  // The mark sits two bytes into the package: found at 10, the package starts at 8 and the first 8
  // bytes are the prefix. The test for less than 2 comes first because the unsigned subtraction
  // would wrap.
  if (mark == std::string::npos || mark < 2 || body.size() - (mark - 2) < kHeaderSize) {
    return Refusal("no fixed-width package for " + request.interfaceName);
  }
  request.prefix = body.substr(0, mark - 2);
  try {
    Receive(body.substr(mark - 2), calls.Table(), request);
  } catch (const TException& e) {
    return Refusal(e.GetMessage());
  }
  // Logged before the handler is looked up, so a request for an unscripted interface still shows
  // in the log, while an unreadable one does not.
  calls.received.push_back(request);
  const auto handler = calls.handlers.find(request.interfaceName);
  if (handler == calls.handlers.end()) {
    return Refusal("no scripted reply for " + request.interfaceName);
  }
  FixedWidthReply reply = handler->second(request);
  // A named refusal overrides any error code and message the handler set, using the host's
  // language.
  if (reply.refusal) {
    reply.errorCode = RefusalCode(*reply.refusal);
    reply.errorMessage = HostRefusal(state.language, *reply.refusal);
  }
  // A non-zero return code sends its message and no package; an error code with return code 0
  // travels inside the package instead.
  if (reply.returnCode != 0) return ReplyWriter(reply.returnCode, reply.message).Finish();
  try {
    return ReplyWriter().String(Package(request, reply, calls.Table())).Finish();
  } catch (const TException& e) {
    return Refusal("scripted reply of " + request.interfaceName + ": " + e.GetMessage());
  }
}

void ServeCode(HostState& state, int code) {
  state.transactions[code] = [](RequestReader& packet, HostState& served) {
    return Serve(packet, served);
  };
}

// The dispatcher of the host, made with the fixture definitions and the standard codes at its
// first use.
FixedWidthCalls& Calls(HostState& state) {
  // The standard codes are entered only when the dispatcher is made, so later calls leave a
  // replaced transaction alone.
  if (!state.fixedWidthCalls) {
    state.fixedWidthCalls = std::make_shared<FixedWidthCalls>();
    state.fixedWidthCalls->SetDefinitions(Fixture("flddef.ini"), Fixture("svrflddef.ini"));
    for (const int code : kFixedWidthCodes) ServeCode(state, code);
  }
  return *state.fixedWidthCalls;
}

void WithCalls(HostSim& host, const std::function<void(FixedWidthCalls&)>& change) {
  host.WithState([&](HostState& state) { change(Calls(state)); });
}

}  // namespace

void RegisterFixedWidthCalls(HostSim& host) {
  // The empty change is enough, since reaching the dispatcher creates it.
  WithCalls(host, [](FixedWidthCalls&) {});
}

void ServeFixedWidthCode(HostSim& host, int code) {
  host.WithState([code](HostState& state) {
    // Makes the dispatcher first, because serving the code dereferences it.
    Calls(state);
    ServeCode(state, code);
  });
}

void SetFixedWidthDefinitions(HostSim& host, const std::string& flddef,
                              const std::string& svrflddef) {
  // Replaces both files, so layouts added earlier are lost and must be added again.
  WithCalls(host, [&](FixedWidthCalls& calls) { calls.SetDefinitions(flddef, svrflddef); });
}

void AddFixedWidthDefinitions(HostSim& host, const std::string& text) {
  WithCalls(host, [&](FixedWidthCalls& calls) {
    const FixedWidthDefinitionFiles files = calls.Files();
    // The table is rebuilt from the whole text, and the addition becomes part of the second file
    // that FixedWidthDefinitions returns.
    calls.SetDefinitions(files.flddef, files.svrflddef + "\r\n" + text);
  });
}

FixedWidthDefinitionFiles FixedWidthDefinitionsOf(HostState& state) { return Calls(state).Files(); }

FixedWidthDefinitionFiles FixedWidthDefinitions(HostSim& host) {
  FixedWidthDefinitionFiles files;
  WithCalls(host, [&](FixedWidthCalls& calls) { files = calls.Files(); });
  return files;
}

void ScriptFixedWidthReply(HostSim& host, const std::string& interfaceName, FixedWidthReply reply) {
  ServeFixedWidth(host, interfaceName,
                  [reply = std::move(reply)](const FixedWidthRequest&) { return reply; });
}

void ScriptFixedWidthReplies(HostSim& host, const std::string& interfaceName,
                             std::vector<FixedWidthReply> replies) {
  // Guarantees at least one reply, as the handler indexes the list without a check.
  if (replies.empty()) replies.emplace_back();
  auto queue = std::make_shared<std::vector<FixedWidthReply>>(std::move(replies));
  // The position is shared through a pointer so that the handler, whose call is const, and its
  // copies advance the same one. With three replies, the fourth request gets the third again.
  auto next = std::make_shared<size_t>(0);
  ServeFixedWidth(host, interfaceName, [queue, next](const FixedWidthRequest&) {
    FixedWidthReply reply = (*queue)[*next];
    if (*next + 1 < queue->size()) ++*next;
    return reply;
  });
}

void ServeFixedWidth(HostSim& host, const std::string& interfaceName, FixedWidthHandler handler) {
  // One handler is held per interface name; a later script or handler replaces the earlier one.
  WithCalls(host,
            [&](FixedWidthCalls& calls) { calls.handlers[interfaceName] = std::move(handler); });
}

// Neither logs the request nor searches for a prefix, and a TException from parsing reaches the
// caller.
void ReadFixedWidthPackage(HostState& state, const std::string& package,
                           FixedWidthRequest& request) {
  Receive(package, Calls(state).Table(), request);
}

// Takes only the interface name and user number from the request. The reply's return code, message
// and named refusal are not looked at here; a caller wanting an error in the package sets the
// error code and message itself.
std::string WriteFixedWidthPackage(HostState& state, const FixedWidthRequest& request,
                                   const FixedWidthReply& reply) {
  return Package(request, reply, Calls(state).Table());
}

std::vector<FixedWidthRequest> FixedWidthRequests(HostSim& host) {
  std::vector<FixedWidthRequest> received;
  WithCalls(host, [&](FixedWidthCalls& calls) { received = calls.received; });
  return received;
}

FixedWidthRecord FirstRecord(const FixedWidthRequest& request, const std::string& section) {
  const auto found = request.sections.find(section);
  if (found == request.sections.end() || found->second.empty()) return {};
  return found->second.front();
}

}  // namespace hostsim
