// ProcessRequest: the manager's request processor. Every request text the local request service
// receives (HTTP, HTTPS, HTTPWEB or the framed socket) passes through Process on the service's
// own thread:
//
//   1. the request count rises (requests_counted.h: one count of received and failed requests);
//   2. the client address is checked (SDKM035) and the text must not be empty (SDKM037);
//   3. a loaded conversion plug-in converts the request;
//   4. the text is parsed into a packet (the parser's text on failure) and INFO is read;
//   5. DispatchRequest: a FUNNAM of Login, Logout, SetConfig, FreeBuffer, XmlComm or TraceLog
//      (trimmed, any case) is refused (SDKM012); VerifySignature is served without a user; any
//      other request goes to the session of its trimmed LGNNAM (SDKM092 when empty, SDKM013 when
//      that user is not logged in), blocking until the session thread has answered;
//   6. every failure becomes an error packet (error_packet.h); a failure without a text gets the
//      fixed SDKM240 text;
//   7. a loaded plug-in converts the response (-9 error packet when that fails);
//   8. a request answered with an error packet, or with a session's reply whose RETCOD is not 0,
//      counts once as a failed request, however many packets its road built;
//   9. the exchange is written to the communication log.
//
// Use: the program's assembly owns the one processor and hands it to the port of the request
// services (service/process_request_port.h), which call HandleRequest (HTTP) or Process (socket,
// which writes its own log entries); the assembly takes it back after the services have stopped:
//
//   manager::RequestProcessorParts parts;
//   parts.sessions = &sessionMap;        // UserSessions
//   parts.noUser = &noUserHandler;       // HandleNoUserRequest("QVSDK")
//   parts.plugins = &pluginSlot;         // ConversionPluginSlot
//   parts.logs = &logs;                  // ManagerLogs
//   parts.globals = &globals;            // TManagerGlobalVar
//   manager::ProcessRequest processor(parts);
//   QVString answer = processor.HandleRequest(body, peer, true);
//
// Threads: Process runs on every service thread at once and takes no lock of its own; the parts
// it is given must be safe for that. The counts are atomic.
#pragma once

#include <functional>

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "manager/core/logs/log_time.h"
#include "manager/core/processing/request_routes.h"

namespace manager {

class ManagerLogs;
class NoUserRequestHandler;
class TManagerGlobalVar;

// The values of one request that the calling service owns: Process fills them, the socket
// service's send entry reads them.
struct RequestValues {
  LogClock::time_point receiveTime = LogClock::now();
  int encoding = 0;  // 0 GBK/GB2312, 1 BIG5, 2 UTF-8: changed only by a successful parse
  int waitSeconds = 0;
  int waitMilliseconds = 0;
  QVProperty user;        // the serving session's login properties
  bool shortLog = false;  // failed for its login: log only the INFO parts
  // Answered with an error: an error packet or a session's refusal (counted once by Process).
  bool answeredWithError = false;
  // The receive entry has looked the log folder up (HandleRequest): while the exchange log is
  // off, the send entries of the same exchange do not look it up again.
  bool logFolderLookedUp = false;
};

// Every part is optional and not owned: without sessions every user counts as not logged in,
// without a no-user handler such requests fail, without plug-ins nothing is converted, without
// logs nothing is logged, without globals no corporation is logged short.
struct RequestProcessorParts {
  UserSessions* sessions = nullptr;
  NoUserRequestHandler* noUser = nullptr;
  ConversionPluginSlot* plugins = nullptr;
  ManagerLogs* logs = nullptr;
  TManagerGlobalVar* globals = nullptr;
  // The client-address check; CheckClientAddress when empty.
  std::function<bool(const QVString&)> checkClient;
  // The local clock of the receive times and send entries; the system clock when empty.
  std::function<LogClock::time_point()> clock;
};

class ProcessRequest {
 public:
  explicit ProcessRequest(RequestProcessorParts parts);

  // The HTTP service's entry: receive time now, fresh values, the receive entry, then Process
  // with the same text, address and flag.
  QVString HandleRequest(const QVString& request, const QVString& address, bool logExchange);

  // The text to send back. With logExchange set the send entry is written here; with a plug-in
  // loaded and the communication log on, a second send entry shows the converted request and
  // the response before its conversion.
  QVString Process(const QVString& request, const QVString& address, bool logExchange,
                   RequestValues& values);

  // The routing step: the reply of the session or no-user call, or its error packet. Raises
  // TException for a refused function, an empty login name or a user not logged in.
  QVString DispatchRequest(const QVString& request, const QVProperty& info, int encoding,
                           RequestValues& values);

  // Whether the function (any case) is served without a user.
  static bool IsNoUserFunction(const QVString& name);

  // The error packet (error_packet.h) of a request that Process did not take (a refusal of the
  // service before it, a failure after it), counted as a request received and failed.
  static QVString BuildResponsePacket(const QVProperty& info, int resultCode,
                                      const QVString& errorText, int encoding);

  void LogReceive(LogClock::time_point receiveTime, const QVString& request,
                  const QVString& address);
  void LogSend(const RequestValues& values, const QVString& request, const QVString& response,
               const QVString& address);

 private:
  // Whether the exchange log writes now; when it does not, the log folder is still looked up,
  // as each write does, unless this exchange has looked it up already.
  bool CommLogWritten(bool folderLookedUp);

  RequestProcessorParts parts_;
};

// The counts of the requests received and of those answered with an error, since the start: one
// count of the requests of the service, so that no request is failed without being received.
// A request that Process takes raises the first when it enters and the second once when its
// answer is an error; an error packet of the service outside Process (BuildResponsePacket)
// raises both. A manager form's request through a user's session is no request of the service
// and raises neither (the session's own counts take it).
int GetRequestCount();
int GetFailedRequestCount();

}  // namespace manager
