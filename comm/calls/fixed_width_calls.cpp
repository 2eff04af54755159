// Fixed-width calls over the protected text calls.
#include "comm/calls/fixed_width_calls.h"

#include <atomic>

#include "comm/calls/login_reply.h"
#include "comm/calls/protected_text_calls.h"
#include "comm/calls/request_clock.h"
#include "comm/records/host_pkg_opr.h"
#include "comm/records/reply_to_text.h"
#include "comm/state/application_names.h"
#include "comm/state/com_messages.h"
#include "comm/text/key_value_text.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

// Turns record text into a fixed-width package, sends it through ProtectedCall and turns the reply
// back into record text. Comm and CommBinary share FixedWidthCall, which also keeps the
// process-wide count of running calls and takes over the user number of a log-in. CofaceCom goes
// its own way around both, and DataToProperty only splits a record without any exchange.
constexpr char kPairSeparator[] = " ;";

std::atomic<int> g_runningCalls{0};

// Counts a call for its whole run; an exclusive call does not count itself and is refused
// while another one runs.
class RunningCall {
 public:
  // Whether the call counts is fixed here, so the destructor takes back exactly what was added,
  // also when the call ends in an exception.
  explicit RunningCall(int code) : counted_(code != kExclusiveCode) {
    if (counted_) g_runningCalls.fetch_add(1);
  }
  ~RunningCall() {
    if (counted_) g_runningCalls.fetch_sub(1);
  }
  // A copy would lower the count a second time when destroyed.
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;
  bool Refused() const { return !counted_ && g_runningCalls.load() > 0; }

 private:
  const bool counted_;
};

RequestHeader HeaderOf(const ThreadGlobalData& state, const std::string& interfaceName) {
  const std::string name = ApplicationName();
  const std::string nameVersion = ApplicationNameVersion();
  // The version is what follows the name: "App" and "App1.2" give "1.2". The min keeps substr from
  // throwing when the second text is the shorter one.
  return RequestHeader{interfaceName, state.user_number, ServerTimeText(state.clock_offset), name,
                       nameVersion.substr(std::min(name.size(), nameVersion.size()))};
}

std::optional<std::string> FixedWidthCall(ThreadGlobalData& state,
                                          const FixedWidthRequest& request) {
  // Must stay a named local at the top, so that packing, exchange and reply reading all fall
  // within the counted time.
  const RunningCall running(request.code);
  // A refused call returns before anything is packed or sent.
  if (running.Refused()) return std::nullopt;

  const std::string packed = PackRequest(state, request.interfaceName, request.recordText,
                                         request.markers, request.base64);
  const std::string reply =
      ProtectedCall(state, kCommStringForm, request.code, request.interfaceName, packed);
  const IniFieldDefinitionView definitions(state.field_definitions);
  std::string text = ReplyToText(reply, definitions, request.base64);
  // Runs after the reply has become text, so a failure there leaves the old user number.
  if (request.interfaceName == kLoginInterface) {
    state.user_number = LoginReplyUserNumber(reply, definitions);
  }
  return text;
}

}  // namespace

std::string PackRequest(const ThreadGlobalData& state, const std::string& interfaceName,
                        const std::string& recordText, bool markers, bool base64) {
  const IniFieldDefinitionView definitions(state.field_definitions);
  CHostPkgOpr package(HeaderOf(state, interfaceName), definitions);
  package.AddFromText(recordText, markers, base64);
  return package.Build();
}

std::optional<std::string> Comm(ThreadGlobalData& state, const FixedWidthRequest& request) {
  FixedWidthRequest text = request;
  // Cleared on a copy, so Comm treats values as plain text whatever the caller set.
  text.base64 = false;
  return FixedWidthCall(state, text);
}

std::optional<std::string> CommBinary(ThreadGlobalData& state, const FixedWidthRequest& request) {
  return FixedWidthCall(state, request);
}

std::string CofaceCom(ThreadGlobalData& state, int code, const std::string& interfaceName,
                      const std::string& recordText, const std::string& prefix) {
  // Checked before packing, so a missing channel is reported ahead of any fault in the record
  // text.
  if (!state.channel) throw TException(NoChannelText(kCofaceComForm.noChannelId));
  const std::string body = prefix + PackRequest(state, interfaceName, recordText, false, false);
  const std::string reply = ProtectedCall(state, kCofaceComForm, code, interfaceName, body);
  return ReplyToText(reply, IniFieldDefinitionView(state.field_definitions), false);
}

std::optional<std::string> DataToProperty(const ThreadGlobalData& state, const std::string& data,
                                          const std::string& interfaceName) {
  const IniFieldDefinitionView definitions(state.field_definitions);
  const TIni::EntryList* entries = definitions.Section(interfaceName);
  // A section with a single entry counts as having no fields.
  if (entries == nullptr || entries->size() < 2) return std::nullopt;
  CHostPkgOpr::FieldMap values;
  try {
    CHostPkgOpr::ParseRecord(data, *entries, values);
  } catch (const TException&) {
    return std::nullopt;  // a record longer than its definition has no fields to give
  }
  return JoinProperties(values, kPairSeparator, false);
}

int RunningFixedWidthCalls() { return g_runningCalls.load(); }

}  // namespace qvcom
