/*
 * Takes a request text from the client check through parsing and routing to the answer, its
 * counting and its log entries. Failures before and during routing travel as exceptions up to
 * Process, which turns them into error packets; a session or no-user call that merely returns a
 * nonzero result gets its packet in DispatchRequest and keeps its own code. RequestValues collects
 * encoding, user, waiting time and error state along the way, and LogSend reads them at the end.
 */
#include "manager/core/processing/process_request.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string_view>

#include "framework/common/packet_messages.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/types/t_exception.h"
#include "manager/core/binding/no_user_request.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/manager_messages.h"
#include "manager/core/processing/client_address_check.h"
#include "manager/core/processing/error_packet.h"
#include "manager/core/processing/exchange_log_entries.h"
#include "manager/core/processing/manager_global_var.h"

namespace manager {
namespace {

// Exports of QVSDK that the manager drives itself: a request may not name them.
constexpr std::string_view kRefusedFunctions[] = {"Login",      "Logout",  "SetConfig",
                                                  "FreeBuffer", "XmlComm", "TraceLog"};
// Functions served without a logged-in user.
constexpr std::string_view kNoUserFunctions[] = {"VerifySignature"};

constexpr int kRequestFailed = -1;
constexpr int kConversionFailed = -9;

std::atomic<int> g_requestCount{0};
std::atomic<int> g_failedRequestCount{0};

// The caller passes upperName already in upper case; only the table entry is converted here.
bool EqualsUpper(std::string_view entry, const QVString& upperName) {
  return QVString(std::string(entry)).UpperCase() == upperName;
}

}  // namespace

int GetRequestCount() { return g_requestCount.load(); }
int GetFailedRequestCount() { return g_failedRequestCount.load(); }

// Filling in the defaults here lets the other methods call checkClient and clock without testing
// them; calling an empty std::function would throw.
ProcessRequest::ProcessRequest(RequestProcessorParts parts) : parts_(std::move(parts)) {
  if (!parts_.checkClient) parts_.checkClient = CheckClientAddress;
  if (!parts_.clock) parts_.clock = [] { return LogClock::now(); };
}

bool ProcessRequest::IsNoUserFunction(const QVString& name) {
  const QVString upper = name.UpperCase();
  for (std::string_view entry : kNoUserFunctions) {
    if (EqualsUpper(entry, upper)) return true;
  }
  return false;
}

QVString ProcessRequest::BuildResponsePacket(const QVProperty& info, int resultCode,
                                             const QVString& errorText, int encoding) {
  QVString packet = BuildErrorPacket(info, resultCode, errorText, encoding);
  // Both counts rise because this request never went through Process. Process itself uses
  // BuildErrorPacket, as this method would count its request twice.
  g_requestCount.fetch_add(1);
  g_failedRequestCount.fetch_add(1);
  return packet;
}

QVString ProcessRequest::HandleRequest(const QVString& request, const QVString& address,
                                       bool logExchange) {
  RequestValues values;
  values.receiveTime = parts_.clock();
  // Logged before Process, which can block on a session thread, so the request is on record while
  // its answer is still pending.
  LogReceive(values.receiveTime, request, address);
  // A look-up of the registry and of the disk: once per exchange is enough.
  values.logFolderLookedUp = true;
  return Process(request, address, logExchange, values);
}

QVString ProcessRequest::DispatchRequest(const QVString& request, const QVProperty& info,
                                         int encoding, RequestValues& values) {
  const QVString function = info.GetValue("FUNNAM").Trim();
  const QVString upperFunction = function.UpperCase();
  // The refusal comes before any look at the login name, so a refused function gets SDKM012 even
  // when LGNNAM is empty.
  for (std::string_view entry : kRefusedFunctions) {
    if (EqualsUpper(entry, upperFunction)) throw TException(MessageWithCode("SDKM012"));
  }
  const QVString loginName = info.GetValue("LGNNAM").Trim();
  int result = 0;
  QVString reply;
  QVString error;
  if (IsNoUserFunction(upperFunction)) {
    if (parts_.noUser == nullptr) throw TException(MessageWithCode("SDKM000"));
    result = parts_.noUser->Request(request, reply, error);
  } else {
    if (loginName.empty()) throw TException(MessageWithCode("SDKM092"));
    SessionAnswer answer;
    // A missing session map and an unknown user end in the same SDKM013.
    if (parts_.sessions == nullptr ||
        !parts_.sessions->SubmitRequest(loginName, request, function, &result, &answer)) {
      throw TException(MessageWithCode("SDKM013"));
    }
    reply = std::move(answer.reply);
    error = std::move(answer.error);
    // Copied before the result is tested, so the send entry shows the user and the waiting time of
    // a failed call too.
    values.waitSeconds = answer.waitSeconds;
    values.waitMilliseconds = answer.waitMilliseconds;
    values.user = std::move(answer.user);
    // A refusal by the bank comes with result 0: its reply goes back unchanged below, yet the
    // request counts as failed.
    values.answeredWithError = answer.refused;
  }
  if (result == 0) return reply;
  if (error.empty()) error = MessageWithCode("SDKM240");
  values.answeredWithError = true;
  // Returned, not thrown: a result of 5 reaches the client as RETCOD 5, whereas an exception would
  // make it -1.
  return BuildErrorPacket(info, result, error, encoding);
}

QVString ProcessRequest::Process(const QVString& request, const QVString& address, bool logExchange,
                                 RequestValues& values) {
  g_requestCount.fetch_add(1);
  // The shared pointer is held to the end, so both conversions use the same plug-in even if the
  // slot is changed in between.
  const std::shared_ptr<ConversionPlugin> plugin =
      parts_.plugins != nullptr ? parts_.plugins->Get() : nullptr;
  // Declared outside the try block because the error packets below repeat its fields. It is still
  // empty when the failure came before INFO was read.
  QVProperty info;
  QVString textToParse = request;
  QVString context;
  QVString response;
  QVString errorText;
  bool failed = false;
  try {
    if (!parts_.checkClient(address)) throw TException(MessageWithCode("SDKM035"));
    if (request.empty()) throw TException(MessageWithCode("SDKM037"));
    if (plugin != nullptr) textToParse = plugin->RequestConversion(request, context);
    QVIniPlus packet;
    QVString parseError;
    // A local copy takes the parser's result, so a failed parse leaves values.encoding as it was
    // and the error packet uses that earlier encoding.
    int encoding = values.encoding;
    // The reader's texts in the active language, as QVSDK words them for the same packet.
    if (!ParseRequestXml(textToParse, packet, encoding, parseError, &RenderPacketMessage)) {
      throw TException(parseError);
    }
    values.encoding = encoding;
    packet.GetProperty(info, "INFO", 0);
    response = DispatchRequest(textToParse, info, values.encoding, values);
  } catch (const TException& e) {
    failed = true;
    errorText = e.GetMessage();
    // The exception is examined only through its text, so these codes must stay part of the two
    // messages for the short log form to be chosen.
    if (errorText.find("SDKM092") != std::string::npos ||
        errorText.find("SDKM013") != std::string::npos) {
      values.shortLog = true;
    }
  } catch (const std::exception& e) {
    failed = true;
    errorText = e.what();
  } catch (...) {
    failed = true;
    errorText = "System Error:" + GetLastErrorText("ProcessRequest::Process");
  }
  // A failure always answers with an error packet, also one that came without a text.
  if (failed) {
    // Must follow the catch blocks, since info and values.encoding then hold whatever the request
    // had reached.
    if (errorText.empty()) errorText = MessageWithCode("SDKM240");
    response = BuildErrorPacket(info, kRequestFailed, errorText, values.encoding);
    values.answeredWithError = true;
  }

  QVString finalText = response;
  if (plugin != nullptr) {
    bool converted = false;
    QVString conversionError;
    try {
      // Error packets built above are converted as well, since the client expects its own format
      // for them too.
      finalText = plugin->RespondConversion(response, context);
      converted = true;
    } catch (const TException& e) {
      conversionError = e.GetMessage();
    } catch (const std::exception& e) {
      conversionError = e.what();
    } catch (...) {
      // Whatever the plug-in raises, the client still gets an answer.
      conversionError = "System Error:" + GetLastErrorText("ProcessRequest::Process");
    }
    // A flag decides, not the error text, because an exception may carry an empty one. The -9
    // packet replaces even a good reply and goes out unconverted.
    if (!converted) {
      finalText = BuildErrorPacket(info, kConversionFailed, conversionError, values.encoding);
      values.answeredWithError = true;
    }
  }
  // One request, one count, whatever its road built.
  if (values.answeredWithError) g_failedRequestCount.fetch_add(1);
  if (logExchange) LogSend(values, request, finalText, address);
  // This second entry does not depend on logExchange, so it is also written for callers that log
  // the outer exchange themselves.
  if (plugin != nullptr && parts_.logs != nullptr && parts_.logs->CommLogOn()) {
    LogSend(values, textToParse, response, address);
  }
  return finalText;
}

bool ProcessRequest::CommLogWritten(bool folderLookedUp) {
  if (parts_.logs == nullptr) return false;
  // A true result also tells the callers that parts_.logs is not null, which they rely on when
  // they write.
  if (parts_.logs->CommLogOn()) return true;
  // The entry, which formats and masks the whole exchange, is put together only to be written.
  if (!folderLookedUp) parts_.logs->MakeLogFolder();
  return false;
}

void ProcessRequest::LogReceive(LogClock::time_point receiveTime, const QVString& request,
                                const QVString& address) {
  if (!CommLogWritten(false)) return;
  try {
    const std::string entry = BuildReceiveEntry(ToLocalStamp(receiveTime), request, address);
    // The login name is taken from the finished entry, and the suffix gives receive entries
    // another prefix than send entries.
    parts_.logs->WriteCommLog(entry, SafeLogFilePrefix(EntryLoginName(entry)) + "(Request)");
  } catch (...) {
    // The log never fails the exchange.
  }
}

void ProcessRequest::LogSend(const RequestValues& values, const QVString& request,
                             const QVString& response, const QVString& address) {
  if (!CommLogWritten(values.logFolderLookedUp)) return;
  try {
    SendEntryFacts facts;
    facts.received = ToLocalStamp(values.receiveTime);
    // The send time is read when the entry is built, after any response conversion.
    facts.sent = ToLocalStamp(parts_.clock());
    facts.address = address;
    facts.user = values.user;
    facts.encoding = values.encoding;
    facts.shortLog = values.shortLog;
    // A request that failed before reaching a session has no user properties, so the look-up runs
    // with an empty CORNBR.
    facts.corporationListed = parts_.globals != nullptr && parts_.globals->IsSimpleLogCorporation(
                                                               values.user.GetValue("CORNBR"));
    facts.waitMilliseconds = values.waitMilliseconds;
    const std::string entry = BuildSendEntry(facts, request, response);
    parts_.logs->WriteCommLog(entry, SafeLogFilePrefix(EntryLoginName(entry)));
  } catch (...) {
  }
}

}  // namespace manager
