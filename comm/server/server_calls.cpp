/*
 * Carries out at most one request and reply per call over the channel in the thread's state. A
 * member builds a ServerExchange, adds its fields to request(), calls Send and reads the reply's
 * fields in the order the host wrote them. Send turns a failed check or a non-zero return code
 * into a TException, which QuietClockCall turns into false for the two clocks. Both clocks store
 * the server's lead over the local clock in state.clock_offset, and a stored value other than 0
 * lets GetSvrDateTime answer without asking the host.
 */
#include "comm/server/server_calls.h"

#include "comm/channel/host_channel.h"
#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/server/local_clock.h"
#include "comm/server/state_text_converter.h"
#include "comm/state/com_messages.h"
#include "framework/text/validators.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace qvcom {
namespace {

constexpr int kTestCom = 4205;
constexpr int kServerClock = 4240;
constexpr int kServerClockParts = 4105;
constexpr int kServerProperties = 4104;
constexpr int kServerFile = 4106;
constexpr int kServerPublicKey = 4241;
constexpr int kServerFiles = 2306;
constexpr char kNameSeparator[] = " ;";

// What a member says when the thread has no channel and when the reply fails its check.
struct MemberTexts {
  // The first is an id that NoChannelText resolves, the second the literal start of the text that
  // BrokenReplyText completes, including its blank where there is one.
  const char* noChannelId;
  const char* brokenReply;
};

constexpr MemberTexts kTestComTexts{kNoChannelTestComId, "QVCM109 "};
// The clocks show no text.
constexpr MemberTexts kClockTexts{kNoChannelTestComId, "QVCM109 "};
constexpr MemberTexts kPropertiesTexts{kNoChannelPropertiesId, "QVCM111 "};
constexpr MemberTexts kPublicKeyTexts{kNoChannelPropertiesId, "QVCM109 "};
// The host's original text has no blank after this id.
constexpr MemberTexts kFileTexts{kNoChannelServerFileId, "QVCM113"};
constexpr MemberTexts kFilesTexts{kNoChannelServerFilesId, "QVCM140 "};

std::string BrokenReplyText(const MemberTexts& texts) {
  return texts.brokenReply + platform::Cp936(u8"无效返回包#1");
}

// One exchange of a member: the request as the body builds it, the reply's reader positioned
// after the message of a reply with return code 0.
class ServerExchange {
 public:
  // Throws before anything is built when the state has no channel. converter_ has to be declared
  // before request_, because members are initialized in declaration order and request_ receives
  // its address. The code goes in first, so the fields a member adds follow it.
  ServerExchange(ThreadGlobalData& state, const MemberTexts& texts, int code)
      : state_(state), texts_(texts), converter_(state.converter.get()), request_(&converter_) {
    if (!state.channel) throw TException(NoChannelText(texts.noChannelId));
    request_.PutInt16(code);
  }

  CHostPkgWriter& request() { return request_; }

  // The returned reader was given the address of converter_, so the exchange object has to outlive
  // the reading of the reply.
  CHostPkgReader Send() {
    // The state's reference keeps the channel alive for the exchange.
    const std::shared_ptr<CHostChannel> channel = state_.channel;
    CHostPkgReader reply(channel->Send(request_.Finish()),
                         HostPkgContext{&converter_, &state_.session_properties});
    if (!reply.Check()) throw TException(BrokenReplyText(texts_));
    // Return code and message are read even on success, since the member's own fields start only
    // behind them.
    const int returnCode = reply.GetReturnCode();
    const std::string message = reply.GetErrorText();
    if (returnCode != 0) throw TException(message);
    return reply;
  }

 private:
  ThreadGlobalData& state_;
  const MemberTexts& texts_;
  StateTextConverter converter_;
  CHostPkgWriter request_;
};

// The clock members answer false for every failure.
template <typename Body>
bool QuietClockCall(ThreadGlobalData& state, Body&& body) {
  // Without a channel the answer is false even when a clock offset is already stored. Exceptions
  // other than TException pass through to the caller.
  if (!state.channel) return false;
  try {
    return body();
  } catch (const TException&) {
    return false;
  }
}

bool ConvertsServerFiles(const ThreadGlobalData& state, bool convert) {
  return convert && state.converter && state.converter->charset() == kCharsetTraditional;
}

// Reads the content unconverted first, then converts it only if the caller asked for it and the
// thread's converter is set to traditional Chinese; for other charsets the bytes stay as they
// came.
std::string ServerFileContent(ThreadGlobalData& state, CHostPkgReader& reply, bool convert) {
  std::string content = reply.GetString(false);
  if (ConvertsServerFiles(state, convert)) content = state.converter->Convert(content, kFromHost);
  return content;
}

}  // namespace

std::string ConnectionTestData() { return platform::Cp936(u8"通讯测试"); }

void TestCom(ThreadGlobalData& state, std::string_view data) {
  ServerExchange exchange(state, kTestComTexts, kTestCom);
  exchange.request().PutString(std::string(data), true);
  exchange.Send();
}

bool GetSvrDateTime(ThreadGlobalData& state, int64_t* serverTime) {
  return QuietClockCall(state, [&] {
    // An offset of 0 stands for "not known yet", so a server clock that equals the local one is
    // asked for again on the next call.
    if (state.clock_offset != 0) {
      *serverTime = LocalClockMillis() + state.clock_offset;
      return true;
    }
    ServerExchange exchange(state, kClockTexts, kServerClock);
    CHostPkgReader reply = exchange.Send();
    const int64_t server = reply.GetInt64();
    *serverTime = server;
    // The local clock is read after the reply has arrived. With server = 5000 and local = 2000 the
    // offset is 3000, and a later call at local 4000 answers 7000. A failed exchange throws before
    // this point and leaves both the offset and serverTime untouched.
    state.clock_offset = server - LocalClockMillis();
    return true;
  });
}

bool GetSvrDateTimeParts(ThreadGlobalData& state, std::optional<DateTimeParts>* parts) {
  return QuietClockCall(state, [&] {
    ServerExchange exchange(state, kClockTexts, kServerClockParts);
    CHostPkgReader reply = exchange.Send();
    DateTimeParts read{};
    // Six values are taken in the order year, month, day, hour, minute, second, which the
    // structured binding below relies on.
    for (int32_t& part : read) part = reply.GetInt32();
    *parts = read;
    const auto [year, month, day, hour, minute, second] = read;
    // The parts are already handed out here, so the caller sees an invalid date as well; only the
    // offset keeps its old value.
    if (!IsDateA(year, month, day)) return false;
    state.clock_offset =
        WallClockMillis(year, month, day, hour, minute, second) - LocalClockMillis();
    return true;
  });
}

std::string GetSvrProperties(ThreadGlobalData& state, const std::string& name) {
  ServerExchange exchange(state, kPropertiesTexts, kServerProperties);
  exchange.request().PutString(name, true);
  CHostPkgReader reply = exchange.Send();
  std::string text;
  // A count of 0 or less gives an empty text.
  for (int32_t count = reply.GetInt32(); count > 0; --count) {
    // Key and value are read in separate statements because the key comes first in the reply. The
    // pair "a", "1" becomes "a=1" and CR LF.
    const std::string key = reply.GetString(true);
    const std::string value = reply.GetString(true);
    text += key + "=" + value + "\r\n";
  }
  return text;
}

std::string GetSvrFile(ThreadGlobalData& state, const std::string& fileName, bool convert) {
  ServerExchange exchange(state, kFileTexts, kServerFile);
  // Here convert governs the file name too, while GetSvrFiles converts its names in any case and
  // applies convert to the contents alone.
  exchange.request().PutString(fileName, convert);
  CHostPkgReader reply = exchange.Send();
  return ServerFileContent(state, reply, convert);
}

std::vector<std::string> GetSvrFiles(ThreadGlobalData& state, const std::vector<std::string>& names,
                                     bool convert) {
  ServerExchange exchange(state, kFilesTexts, kServerFiles);
  exchange.request().PutString(JoinStrings(names, kNameSeparator, false), true);
  CHostPkgReader reply = exchange.Send();
  std::vector<std::string> contents;
  contents.reserve(names.size());
  // The number of contents read comes from the names, not from the reply, so result i belongs to
  // names[i].
  for (size_t i = 0; i < names.size(); ++i)
    contents.push_back(ServerFileContent(state, reply, convert));
  return contents;
}

std::string GetServerPublickey(ThreadGlobalData& state) {
  ServerExchange exchange(state, kPublicKeyTexts, kServerPublicKey);
  return exchange.Send().GetString(true);
}

}  // namespace qvcom
