// The QVCom double's ordinal entries: each records its exchange and answers from the script
// (qvcom_double_control.h). Every entry catches everything.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qvcom/qvcom_ordinals.h"
#include "qvcom_double_state.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/threads.h"

namespace {

using qvcom_double::Exchange;
using qvcom_double::State;
using qvcom_double::Step;

// The loading thread becomes the first main thread, as the library's start routine makes it.
[[maybe_unused]] const bool g_registered = (State(), true);

// Two characters, a blank and a semicolon. ReadSvrFiles splits its names by it and DataToProperty
// joins its fields with it.
constexpr char kFieldSeparator[] = " ;";

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
// Takes the length from the caller, so zero bytes inside the data survive. Null data or a length
// of zero or less gives an empty string.
std::string Bytes(const char* data, int32_t length) {
  return data != nullptr && length > 0 ? std::string(data, static_cast<size_t>(length))
                                       : std::string();
}

// The caller's buffer must have room for kQvComErrorTextMaxLength bytes and the closing zero. The
// cut counts bytes, so a two-byte character at the limit can be split. A null buffer means the
// caller wants no text.
void WriteError(char* error, const std::string& text) {
  if (error == nullptr) return;
  const size_t length = std::min<size_t>(text.size(), kQvComErrorTextMaxLength);
  std::memcpy(error, text.data(), length);
  error[length] = '\0';
}

// The id names the entry that was refused. The rest is converted to code page 936, the encoding in
// which error texts leave the double, while scripted texts go out as they were given.
std::string NoChannelText(const char* id) {
  return std::string(id) + platform::Cp936(u8" 通讯信道尚未建立!");
}

std::string NothingScripted(const std::string& entry, const std::string& key) {
  return "QVComDouble: nothing scripted for " + entry + " " + key;
}

// The outcome of one exchange: the step that answers it, or the failure text.
struct Outcome {
  bool ok = false;
  // Also filled when the step fails, because the HTTP entries then still read its number. Without
  // a step it keeps its default values.
  Step step;
  std::string error;
};

// Records the exchange, applies the channel rule (channelId null: none), takes the step and waits
// its delay. An unscripted exchange succeeds with an empty step when byDefault is set.
Outcome Run(const Exchange& exchange, const char* channelId, bool byDefault) {
  // Recorded first, so that a test also sees the calls that are refused or have no step.
  State().Record(exchange);
  Outcome outcome;
  // A refused call returns before a step is taken, so the script stays intact for the call that
  // follows once the channel is open.
  if (channelId != nullptr && !State().HasChannel(exchange.thread)) {
    outcome.error = NoChannelText(channelId);
    return outcome;
  }
  std::optional<Step> step = State().NextStep(exchange.entry, exchange.key);
  if (!step) {
    outcome.ok = byDefault;
    if (!byDefault) outcome.error = NothingScripted(exchange.entry, exchange.key);
    return outcome;
  }
  // The wait is on a copy of the step and outside the state's lock, so other threads can run their
  // own exchanges meanwhile.
  if (step->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step->delayMs));
  outcome.step = *step;
  outcome.ok = !step->fails();
  // For a failing step the scripted text is the error text; the caller sees it through WriteError.
  if (!outcome.ok) outcome.error = step->text;
  return outcome;
}

// Has to run on the thread that called the entry: the id taken here decides later whether that
// thread has a channel.
Exchange NewExchange(const char* entry, std::string key) {
  Exchange exchange;
  exchange.entry = entry;
  exchange.key = std::move(key);
  exchange.thread = platform::CurrentThreadId();
  return exchange;
}

// Hands a step's text out through a reply pointer (and its length when asked for).
template <typename Length>
void HandOut(const Outcome& outcome, char** reply, Length* length) {
  // Leaves both the reply pointer and the length as the caller set them.
  if (outcome.step.noReply()) return;
  // The buffer counts as open until the caller gives it back through FreeComBuffer.
  if (reply != nullptr) *reply = State().NewBuffer(outcome.step.text);
  // The length is that of the text itself: a step with "abc" reports 3. Callers that pass nullptr
  // for it must name the type, since it can't be deduced from a null pointer.
  if (length != nullptr) *length = static_cast<Length>(outcome.step.text.size());
}

// The error buffer is written only on failure; after a success it still holds whatever the caller
// had in it.
int32_t Finish(const Outcome& outcome, char* error) {
  if (!outcome.ok) WriteError(error, outcome.error);
  return outcome.ok ? 1 : 0;
}

// Parts of a multi-part step text: decimal length, ":" and the bytes, one after the other.
std::vector<std::string> SplitParts(const std::string& text) {
  // The length in front lets a part contain colons or zero bytes. "3:abc0:2:xy" gives "abc", ""
  // and "xy": the first part ends at 5, the empty one at 7 and the last at 11, the end. A text
  // without a further colon ends the loop, and a length beyond the end yields what is left.
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < text.size()) {
    const size_t colon = text.find(':', at);
    if (colon == std::string::npos) break;
    const size_t length = std::strtoul(text.substr(at, colon - at).c_str(), nullptr, 10);
    parts.push_back(text.substr(colon + 1, length));
    at = colon + 1 + length;
  }
  return parts;
}

// The entries are called through plain function pointers, so an exception must not leave them. The
// body's result is passed through, and the given failure value replaces it when something is
// thrown; both have the same type.
template <typename Body>
auto Guarded(Body&& body, decltype(body()) failure) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// ---- the entries ----

int32_t InitCom(void* cryptModule, int32_t certificateLogin, const char* params, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("InitCom", "");
        exchange.text = Text(params);
        exchange.flag = certificateLogin;
        const Outcome outcome = Run(exchange, nullptr, true);
        // The channel opens only when the exchange succeeded, so a scripted failure leaves a
        // thread without a channel as it was.
        if (outcome.ok) State().OpenChannel(exchange.thread, true);
        return Finish(outcome, error);
      },
      0);
}

void UninitCom() {
  Guarded(
      [&] {
        const Exchange exchange = NewExchange("UninitCom", "");
        // The outcome is ignored: the channel is closed even if the script makes this call fail,
        // as there is no result to report it with.
        Run(exchange, nullptr, true);
        State().CloseChannel(exchange.thread);
        // The function itself returns nothing; the value is there because Guarded needs a failure
        // value of the body's type.
        return 0;
      },
      0);
}

int32_t FreeComBuffer(char* buffer) {
  return Guarded(
      [&] {
        // Not an exchange: nothing is recorded and no step is used, so freeing replies doesn't
        // disturb the request count.
        State().FreeBuffer(buffer);
        return 0;
      },
      0);
}

int32_t TestCom(const char* data, int32_t length, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("TestCom", "");
        exchange.text = Bytes(data, length);
        return Finish(Run(exchange, "QVCM109", false), error);
      },
      0);
}

int32_t GetSvrDateTime(int64_t* serverTime) {
  return Guarded(
      [&] {
        // The empty id is not null, so the channel rule still applies here. Its text goes nowhere,
        // because this entry has no error buffer.
        const Outcome outcome = Run(NewExchange("GetSvrDateTime", ""), "", true);
        if (!outcome.ok || serverTime == nullptr) return 0;
        // A step's text is read as decimal milliseconds. Without a step, or with an empty text,
        // the local clock is used, in milliseconds since 1970.
        if (!outcome.step.text.empty()) {
          *serverTime = std::strtoll(outcome.step.text.c_str(), nullptr, 10);
        } else {
          *serverTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        }
        return 1;
      },
      0);
}

int32_t GetSvrDateTimeParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                            int32_t* minute, int32_t* second) {
  return Guarded(
      [&] {
        const Outcome outcome = Run(NewExchange("GetSvrDateTimeParts", ""), "", false);
        if (!outcome.ok) return 0;
        int32_t* out[] = {year, month, day, hour, minute, second};
        const char* at = outcome.step.text.c_str();
        // Each number is read from where the last one ended, so "2024 3 5 10 20 30" fills year to
        // second in turn. Blanks must separate them: in "2024-3-5" the month would be read as -3.
        // Numbers that are left out become 0, and a null pointer skips its value without shifting
        // the others.
        for (int32_t* value : out) {
          char* end = nullptr;
          const long number = std::strtol(at, &end, 10);
          if (value != nullptr) *value = static_cast<int32_t>(number);
          at = end;
        }
        return 1;
      },
      0);
}

int32_t GetSvrProperties(const char* name, char** text, char* error) {
  return Guarded(
      [&] {
        const Outcome outcome = Run(NewExchange("GetSvrProperties", Text(name)), "QVCM110", false);
        // This entry has no length parameter, so the text reaches the caller through the buffer
        // alone.
        if (outcome.ok) HandOut<uint32_t>(outcome, text, nullptr);
        return Finish(outcome, error);
      },
      0);
}

int32_t GetSvrFile(const char* fileName, char** content, uint32_t* length, int32_t convert,
                   char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("GetSvrFile", Text(fileName));
        // The flag is only recorded for the test to check; the content goes out as scripted,
        // whatever its value.
        exchange.flag = convert;
        const Outcome outcome = Run(exchange, "QVCM112", false);
        if (outcome.ok) HandOut(outcome, content, length);
        return Finish(outcome, error);
      },
      0);
}

int32_t Com(int32_t mode, const char* interfaceName, const char* data, int32_t length, char** reply,
            uint32_t* replyLength, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("Com", Text(interfaceName));
        // The mode is recorded but plays no part in choosing the step, which goes by entry and
        // interface name.
        exchange.mode = mode;
        exchange.text = Bytes(data, length);
        const Outcome outcome = Run(exchange, "QVCM114", false);
        if (outcome.ok) HandOut(outcome, reply, replyLength);
        return Finish(outcome, error);
      },
      0);
}

int32_t GetCert(const char* name, char** certificate, uint32_t* length, char* error) {
  return Guarded(
      [&] {
        const Outcome outcome = Run(NewExchange("GetCert", Text(name)), "QVCM116", false);
        if (outcome.ok) HandOut(outcome, certificate, length);
        return Finish(outcome, error);
      },
      0);
}

// Shared by CertLogin and SetCertRelation, which differ in entry name and channel id only. The
// request is recorded as text and the certificate data as data. It may throw, so it has to be
// called inside Guarded.
int32_t CertCall(const char* entry, const char* channelId, const char* name, const char* data,
                 int32_t length, const char* request, char** reply, char* error) {
  Exchange exchange = NewExchange(entry, Text(name));
  exchange.text = Text(request);
  exchange.data = Bytes(data, length);
  const Outcome outcome = Run(exchange, channelId, false);
  if (outcome.ok) HandOut<uint32_t>(outcome, reply, nullptr);
  return Finish(outcome, error);
}

int32_t CertLogin(const char* name, const char* data, int32_t length, const char* request,
                  char** reply, char* error) {
  return Guarded(
      [&] { return CertCall("CertLogin", "QVCM125", name, data, length, request, reply, error); },
      0);
}

int32_t SetCertRelation(const char* name, const char* data, int32_t length, const char* request,
                        char** reply, char* error) {
  return Guarded(
      [&] {
        return CertCall("SetCertRelation", "QVCM128", name, data, length, request, reply, error);
      },
      0);
}

int32_t RenewCert(const char* name, const char* data, int32_t length, int32_t renewalLength,
                  const char* renewalRequest, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("RenewCert", Text(name));
        // The renewal request goes to text and the certificate data to data, each with its own
        // length, so a test can tell the two apart.
        exchange.text = Bytes(renewalRequest, renewalLength);
        exchange.data = Bytes(data, length);
        // Succeeds without a step; a test scripts this entry only to make it fail or wait.
        return Finish(Run(exchange, "QVCM118", true), error);
      },
      0);
}

int32_t SendCom(int32_t mode, const char* first, const char* second, char* error) {
  return Guarded(
      [&] {
        // The first text serves as the key, so steps can be scripted for each first text; the
        // second is what gets recorded as the request.
        Exchange exchange = NewExchange("SendCom", Text(first));
        exchange.mode = mode;
        exchange.text = Text(second);
        return Finish(Run(exchange, "QVCM121", true), error);
      },
      0);
}

// The HTTP entries answer with the step's number as result and its text as reply; unscripted,
// they fail with result 1 and the "nothing scripted" text as reply.
int32_t HttpRequest(int32_t https, int32_t verb, const char* proxy, const char* host,
                    const char* port, const char* path, const char* data, int32_t length,
                    char** reply, uint32_t* replyLength) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("HttpRequest", Text(path));
        exchange.mode = verb;
        exchange.flag = https;
        exchange.text = Bytes(data, length);
        exchange.host = Text(host) + (port != nullptr ? ":" + Text(port) : std::string());
        exchange.proxy = Text(proxy);
        Outcome outcome = Run(exchange, nullptr, false);
        // A failing step with a number of its own keeps it: number 7 returns 7. Only a failure
        // without a number, including the unscripted call, becomes kQvComHttpFailed with the
        // failure text as reply.
        if (!outcome.ok && outcome.step.number == 0) {
          outcome.step.number = kQvComHttpFailed;
          outcome.step.text = outcome.error;
        }
        // Runs after failures too, because this entry has no error buffer and the reply is the
        // only place for the text.
        HandOut(outcome, reply, replyLength);
        return outcome.step.number;
      },
      static_cast<int32_t>(kQvComHttpFailed));
}

int32_t HttpCom(int32_t verb, const char* proxy, const char* host, const char* path,
                const char* data, int32_t length, char** reply, uint32_t* replyLength,
                char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("HttpCom", Text(path));
        exchange.mode = verb;
        exchange.text = Bytes(data, length);
        exchange.host = Text(host);
        exchange.proxy = Text(proxy);
        Outcome outcome = Run(exchange, nullptr, false);
        // A caller without a reply pointer gets a failure even for a successful step. The check
        // follows Run, so the call is recorded and its step used up.
        if (outcome.ok && reply == nullptr) {
          outcome.ok = false;
          outcome.error = platform::Cp936(u8"QVCM160 通讯故障(#13)");
        }
        if (outcome.ok) HandOut(outcome, reply, replyLength);
        return Finish(outcome, error);
      },
      0);
}

int32_t GetSpeed() {
  // Answers straight from the scripted speed: no exchange is recorded and no step or channel is
  // needed.
  return Guarded([] { return State().Speed(); }, 0);
}

int32_t CommCall(const char* entry, int32_t mode, const char* interfaceName, const char* request,
                 char** reply, char* error, int32_t markerFlag) {
  Exchange exchange = NewExchange(entry, Text(interfaceName));
  exchange.mode = mode;
  exchange.text = Text(request);
  exchange.flag = markerFlag;
  // A refused call is recorded but takes no step and writes no error text, so the caller gets only
  // the 0.
  if (!State().EnterComm(mode)) {
    State().Record(exchange);
    return 0;
  }
  // Gives the place back on every way out, also when Run throws. It is made after EnterComm
  // succeeded, so a refused call can't release the place another call holds. The place stays taken
  // during a step's delay, which is how a test can make two calls overlap.
  struct Leave {
    int32_t mode;
    ~Leave() { State().LeaveComm(mode); }
  } leave{mode};
  const Outcome outcome = Run(exchange, "QVCM123", false);
  if (outcome.ok) HandOut<uint32_t>(outcome, reply, nullptr);
  return Finish(outcome, error);
}

int32_t Comm(int32_t mode, const char* interfaceName, const char* request, char** reply,
             char* error, int32_t markerFlag) {
  return Guarded(
      [&] { return CommCall("Comm", mode, interfaceName, request, reply, error, markerFlag); }, 0);
}

int32_t CommBinary(int32_t mode, const char* interfaceName, const char* request, char** reply,
                   char* error, int32_t markerFlag, int32_t base64) {
  return Guarded(
      [&] {
        // Uses its own entry name, so steps added for Comm don't serve it, while both go through
        // the same EnterComm.
        return CommCall("CommBinary", mode, interfaceName, request, reply, error, markerFlag);
      },
      0);
}

// Cuts the data by the defined widths (shorter data padded with blanks) and joins the fields in
// name order; no text when the definition is unknown or the data is longer than it.
void DataToProperty(const char* data, int32_t length, const char* interfaceName, char** text) {
  Guarded(
      [&] {
        Exchange exchange = NewExchange("DataToProperty", Text(interfaceName));
        exchange.text = Text(data);
        // Only the record is made here. The answer comes from the fields defined for the interface
        // name, so neither a step nor a channel is needed.
        State().Record(exchange);
        const auto fields = State().Fields(exchange.key);
        // The caller's pointer is left untouched, and as there is no result it should be set to
        // null before the call to notice this.
        if (!fields || text == nullptr) return 0;
        size_t total = 0;
        for (const auto& field : *fields) total += field.width;
        std::string record = exchange.text;
        if (record.size() > total) return 0;
        // With widths A:3 and B:4, the data "x  12" is padded to 7 bytes and cut into "x  " and
        // "12  ", which gives "A=x ;B=12".
        record.resize(total, ' ');
        // The map puts the fields in name order, whatever the order of the definition. If a name
        // occurs twice, the later field's value stays.
        std::map<std::string, std::string> values;
        size_t at = 0;
        // As the library reads a field: cut at its first zero byte, blanks trimmed.
        for (const auto& field : *fields) {
          std::string value = record.substr(at, field.width);
          value = value.substr(0, value.find('\0'));
          const size_t first = value.find_first_not_of(' ');
          // A field of blanks only keeps its name with an empty value, as in "B=", instead of
          // disappearing from the text.
          values[field.name] = first == std::string::npos
                                   ? std::string()
                                   : value.substr(first, value.find_last_not_of(' ') - first + 1);
          at += field.width;
        }
        std::string joined;
        for (const auto& [name, value] : values) {
          if (!joined.empty()) joined += kFieldSeparator;
          joined += name + "=" + value;
        }
        *text = State().NewBuffer(joined);
        return 0;
      },
      0);
}

int32_t PrepareDownloadList(char* error) {
  // Succeeds without a step and without a channel, so tests that don't care about the list need no
  // script for it.
  return Guarded(
      [&] { return Finish(Run(NewExchange("PrepareDownloadList", ""), nullptr, true), error); }, 0);
}

int32_t CofaceCom(int32_t mode, const char* interfaceName, const char* request, const char* prefix,
                  char** reply, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("CofaceCom", Text(interfaceName));
        exchange.mode = mode;
        exchange.text = Text(request);
        // The prefix is recorded apart from the request, so a test can check each one by itself.
        exchange.data = Text(prefix);
        const Outcome outcome = Run(exchange, "QVCM133", false);
        if (outcome.ok) HandOut<uint32_t>(outcome, reply, nullptr);
        return Finish(outcome, error);
      },
      0);
}

int32_t CommString(int32_t mode, const char* interfaceName, const char* text, char** reply,
                   uint32_t* replyLength, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("CommString", Text(interfaceName));
        exchange.mode = mode;
        exchange.text = Text(text);
        // Shares the channel id of Comm but doesn't pass through EnterComm, so a running Comm
        // never causes a refusal here.
        const Outcome outcome = Run(exchange, "QVCM123", false);
        if (outcome.ok) HandOut(outcome, reply, replyLength);
        return Finish(outcome, error);
      },
      0);
}

// One exchange for the whole list; each name takes its own step of entry ReadSvrFiles.
int32_t ReadSvrFiles(const char* names, char*** contents, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("ReadSvrFiles", Text(names));
        exchange.text = exchange.key;
        State().Record(exchange);
        // Checked here rather than through Run, because Run would take one step for the whole list
        // instead of one for each name.
        if (!State().HasChannel(exchange.thread)) {
          WriteError(error, NoChannelText("QVCM139"));
          return 0;
        }
        std::vector<std::string> list;
        size_t at = 0;
        // The comparison includes the end so that an empty last name counts: "a ;b" gives "a" and
        // "b", "a ;" gives "a" and "", and an empty list gives one empty name.
        while (at <= exchange.text.size()) {
          size_t end = exchange.text.find(kFieldSeparator, at);
          if (end == std::string::npos) end = exchange.text.size();
          list.push_back(exchange.text.substr(at, end - at));
          at = end + sizeof(kFieldSeparator) - 1;
        }
        std::vector<std::string> files;
        for (const std::string& name : list) {
          // Steps are taken name by name, so a failure at the second name has already used up the
          // first one's step.
          const std::optional<Step> step = State().NextStep("ReadSvrFiles", name);
          if (!step) {
            WriteError(error, platform::Cp936(u8"QVCM135 文件不存在."));
            return 0;
          }
          if (step->delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(step->delayMs));
          }
          if (step->fails()) {
            WriteError(error, step->text);
            return 0;
          }
          // The contents are gathered here first and buffers are made only when all names have
          // succeeded, so a failing name leaves nothing open for the caller to free.
          files.push_back(step->text);
        }
        if (contents == nullptr) return 0;
        // The array and each content are separate buffers, in the order of the names. The caller
        // isn't told their number and has to know it from its list when it calls
        // FreeComBufferArray.
        char** array = State().NewBufferArray(files.size());
        for (size_t i = 0; i < files.size(); ++i) array[i] = State().NewBuffer(files[i]);
        *contents = array;
        return 1;
      },
      0);
}

int32_t FreeComBufferArray(char** buffers, int32_t count) {
  return Guarded(
      [&] {
        // The caller's count is passed on, as the array itself carries no length.
        State().FreeBufferArray(buffers, count);
        return 0;
      },
      0);
}

int32_t InitThreadGlobalData(uint32_t mainThreadId, char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("InitThreadGlobalData", "");
        exchange.text = std::to_string(mainThreadId);
        Outcome outcome = Run(exchange, nullptr, true);
        // The copy is tried only after a successful exchange, so a scripted failure keeps its own
        // text and gives the thread no state. If the copy fails, it overrides the success of the
        // step.
        if (outcome.ok && !State().CopyMainState(mainThreadId, exchange.thread)) {
          outcome.ok = false;
          outcome.error = "MainGlobalData not initialized.";
        }
        return Finish(outcome, error);
      },
      0);
}

int32_t NeedRenewCert(const char* name, const char* data, int32_t length, char* result,
                      char* error) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("NeedRenewCert", Text(name));
        exchange.data = Bytes(data, length);
        const Outcome outcome = Run(exchange, "QVCM118", false);
        if (outcome.ok && result != nullptr) {
          // The caller's buffer must hold kQvComRenewStatusSize bytes. A longer status is cut so
          // that the closing zero always fits.
          const size_t size = std::min<size_t>(outcome.step.text.size(), kQvComRenewStatusSize - 1);
          std::memcpy(result, outcome.step.text.data(), size);
          result[size] = '\0';
        }
        return Finish(outcome, error);
      },
      0);
}

int32_t GetDoubleCert(const char* name, char** signCert, int32_t* signLength, char** encCert,
                      uint32_t* encLength, char** encKey, int32_t* keyLength, char* error) {
  return Guarded(
      [&] {
        const Outcome outcome = Run(NewExchange("GetDoubleCert", Text(name)), "QVCM116", false);
        // Leaves before any out parameter is written, so on failure the caller has no buffers to
        // free.
        if (!outcome.ok) return Finish(outcome, error);
        std::vector<std::string> parts = SplitParts(outcome.step.text);
        // Makes exactly three parts: missing ones become empty, so the indexes below are valid,
        // and further ones are dropped.
        parts.resize(3);
        // Each pointer and length may be null on its own. A buffer is made only where there is a
        // pointer to receive it, since otherwise it could never be given back.
        if (signCert != nullptr) *signCert = State().NewBuffer(parts[0]);
        if (signLength != nullptr) *signLength = static_cast<int32_t>(parts[0].size());
        if (encCert != nullptr) *encCert = State().NewBuffer(parts[1]);
        if (encLength != nullptr) *encLength = static_cast<uint32_t>(parts[1].size());
        if (encKey != nullptr) *encKey = State().NewBuffer(parts[2]);
        if (keyLength != nullptr) *keyLength = static_cast<int32_t>(parts[2].size());
        return 1;
      },
      0);
}

int32_t GetServerPublickey(char** key, uint32_t* length, char* error) {
  return Guarded(
      [&] {
        const Outcome outcome = Run(NewExchange("GetServerPublickey", ""), "QVCM110", false);
        // The key goes out byte for byte as scripted, with its length, so it may contain zero
        // bytes.
        if (outcome.ok) HandOut(outcome, key, length);
        return Finish(outcome, error);
      },
      0);
}

int32_t RequestUrl(const char* url, const char* proxy, char** reply) {
  return Guarded(
      [&] {
        Exchange exchange = NewExchange("RequestUrl", Text(url));
        exchange.proxy = Text(proxy);
        Outcome outcome = Run(exchange, nullptr, false);
        // The same rule as in HttpRequest: a failure without a number becomes kQvComHttpFailed
        // with its text as reply, while a scripted number is returned unchanged.
        if (!outcome.ok && outcome.step.number == 0) {
          outcome.step.number = kQvComHttpFailed;
          outcome.step.text = outcome.error;
        }
        HandOut<uint32_t>(outcome, reply, nullptr);
        return outcome.step.number;
      },
      static_cast<int32_t>(kQvComHttpFailed));
}

// The ordinal table.
const std::map<unsigned, void*>& Entries() {
  // Built once, on the first lookup. The cast drops the signature, so a caller must convert the
  // pointer back to exactly the type of that entry; a changed parameter list here would not be
  // noticed by the compiler.
  static const std::map<unsigned, void*> entries = {
      {kQvComOrdInitCom, reinterpret_cast<void*>(&InitCom)},
      {kQvComOrdUninitCom, reinterpret_cast<void*>(&UninitCom)},
      {kQvComOrdFreeComBuffer, reinterpret_cast<void*>(&FreeComBuffer)},
      {kQvComOrdTestCom, reinterpret_cast<void*>(&TestCom)},
      {kQvComOrdGetSvrDateTime, reinterpret_cast<void*>(&GetSvrDateTime)},
      {kQvComOrdGetSvrDateTimeParts, reinterpret_cast<void*>(&GetSvrDateTimeParts)},
      {kQvComOrdGetSvrProperties, reinterpret_cast<void*>(&GetSvrProperties)},
      {kQvComOrdGetSvrFile, reinterpret_cast<void*>(&GetSvrFile)},
      {kQvComOrdCom, reinterpret_cast<void*>(&Com)},
      {kQvComOrdGetCert, reinterpret_cast<void*>(&GetCert)},
      {kQvComOrdCertLogin, reinterpret_cast<void*>(&CertLogin)},
      {kQvComOrdSetCertRelation, reinterpret_cast<void*>(&SetCertRelation)},
      {kQvComOrdRenewCert, reinterpret_cast<void*>(&RenewCert)},
      {kQvComOrdSendCom, reinterpret_cast<void*>(&SendCom)},
      {kQvComOrdHttpRequest, reinterpret_cast<void*>(&HttpRequest)},
      {kQvComOrdHttpCom, reinterpret_cast<void*>(&HttpCom)},
      {kQvComOrdGetSpeed, reinterpret_cast<void*>(&GetSpeed)},
      {kQvComOrdComm, reinterpret_cast<void*>(&Comm)},
      {kQvComOrdDataToProperty, reinterpret_cast<void*>(&DataToProperty)},
      {kQvComOrdPrepareDownloadList, reinterpret_cast<void*>(&PrepareDownloadList)},
      {kQvComOrdCofaceCom, reinterpret_cast<void*>(&CofaceCom)},
      {kQvComOrdCommString, reinterpret_cast<void*>(&CommString)},
      {kQvComOrdReadSvrFiles, reinterpret_cast<void*>(&ReadSvrFiles)},
      {kQvComOrdFreeComBufferArray, reinterpret_cast<void*>(&FreeComBufferArray)},
      {kQvComOrdInitThreadGlobalData, reinterpret_cast<void*>(&InitThreadGlobalData)},
      {kQvComOrdNeedRenewCert, reinterpret_cast<void*>(&NeedRenewCert)},
      {kQvComOrdGetDoubleCert, reinterpret_cast<void*>(&GetDoubleCert)},
      {kQvComOrdGetServerPublickey, reinterpret_cast<void*>(&GetServerPublickey)},
      {kQvComOrdRequestUrl, reinterpret_cast<void*>(&RequestUrl)},
      {kQvComOrdCommBinary, reinterpret_cast<void*>(&CommBinary)},
  };
  return entries;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  try {
    // Asked before the table, so a hidden ordinal looks just like one that doesn't exist. Pointers
    // handed out earlier keep working.
    if (State().IsHidden(ordinal)) return nullptr;
    const auto found = Entries().find(ordinal);
    return found != Entries().end() ? found->second : nullptr;
  } catch (...) {
    return nullptr;
  }
}
