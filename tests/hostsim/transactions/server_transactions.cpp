/*
 * Serves the basic server transactions from the host's state: clock, date, properties, files and
 * public key. Handlers read their arguments from the RequestReader in request order and build the
 * answer with a ReplyWriter. The clock and the date share one shifted time source, and the two
 * file handlers share one refusal. Registration ties the handlers to their numbers and then adds
 * the default files.
 */
#include "hostsim/transactions/server_transactions.h"

#include <ctime>

#include "comm/server/local_clock.h"
#include "comm/text/key_value_text.h"
#include "hostsim/server/host_server.h"

namespace hostsim {
namespace {

std::string NotFound(const std::string& name) {
  return ReplyWriter(-1, "no such server file: " + name).Finish();
}

// Both 4240 and 4105 read this, so a shift moves them together unless the content fixes the date
// parts.
int64_t ServerClock(const HostState& state) {
  return qvcom::LocalClockMillis() + state.server.clockShiftMs;
}

std::string Clock(RequestReader&, HostState& state) {
  // Sent as two 32-bit halves, the high one first: 1700000000000 ms goes out as 395 and
  // 3487918080.
  const uint64_t clock = static_cast<uint64_t>(ServerClock(state));
  return ReplyWriter()
      .Int32(static_cast<uint32_t>(clock >> 32))
      .Int32(static_cast<uint32_t>(clock))
      .Finish();
}

std::string DateParts(RequestReader&, HostState& state) {
  std::array<int32_t, 6> parts{};
  if (state.server.dateParts) {
    parts = *state.server.dateParts;
  } else {
    const std::time_t seconds = static_cast<std::time_t>(ServerClock(state) / 1000);
    std::tm time{};
    // The clock is already on the local basis, so gmtime_r breaks it down without applying a time
    // zone a second time.
    gmtime_r(&seconds, &time);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
    parts = {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
             time.tm_hour,        time.tm_min,     time.tm_sec};
  }
  ReplyWriter reply;
  for (const int32_t part : parts) reply.Int32(static_cast<uint32_t>(part));
  return reply.Finish();
}

std::string Properties(RequestReader& request, HostState& state) {
  const auto found = state.server.properties.find(request.String());
  ReplyWriter reply;
  if (found == state.server.properties.end()) return reply.Int32(0).Finish();
  // Counts pairs, not strings: two properties give 2 followed by four strings.
  reply.Int32(static_cast<uint32_t>(found->second.size()));
  for (const auto& [key, value] : found->second) reply.String(key).String(value);
  return reply.Finish();
}

std::string File(RequestReader& request, HostState& state) {
  const std::string name = request.String();
  const auto found = state.server.files.find(name);
  if (found == state.server.files.end()) return NotFound(name);
  return ReplyWriter().String(found->second).Finish();
}

std::string Files(RequestReader& request, HostState& state) {
  ReplyWriter reply;
  for (const std::string& name : qvcom::SplitString(request.String(), " ;")) {
    const auto found = state.server.files.find(name);
    // One unknown name drops the strings already gathered, so the client gets either every file or
    // the refusal.
    if (found == state.server.files.end()) return NotFound(name);
    reply.String(found->second);
  }
  return reply.Finish();
}

}  // namespace

void RegisterServerTransactions(HostSim& host) {
  host.Register(4205, [](RequestReader&, HostState&) { return ReplyWriter().Finish(); });
  host.Register(4240, Clock);
  host.Register(4105, DateParts);
  host.Register(4104, Properties);
  host.Register(4106, File);
  host.Register(2306, Files);
  host.Register(4241, [](RequestReader&, HostState& state) {
    return ReplyWriter().String(state.server.publicKey).Finish();
  });
  host.Configure([](ServerContent& content) {
    // emplace keeps an entry that is already there, so these empty defaults do not overwrite
    // content set earlier.
    content.files.emplace("flddef.ini", "");
    content.files.emplace("svrflddef.ini", "");
  });
}

}  // namespace hostsim
