// ManagerPort: what the request service, the sessions and the program need of the manager's
// request processing, its QVSDK binding, its options and its logs. The services and the sessions
// reach those only through this interface, so they are built and tested with a double, and the
// program passes the real one.
//
// Threads: every operation may be called from any thread at any time (service threads, session
// threads, the main thread); an implementation is safe for that. No operation lets an exception
// out except CreateSdkBinding, which raises TException with the binding's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/types/qv_property.h"
#include "manager/core/binding/sdk_binding.h"
#include "manager/core/processing/process_request.h"

// The values of one request that the service owns and the processing fills (the socket service's
// send entry uses them after processing).
using RequestValues = manager::RequestValues;

class ManagerPort {
 public:
  ManagerPort() = default;
  ManagerPort(const ManagerPort&) = delete;
  ManagerPort& operator=(const ManagerPort&) = delete;
  virtual ~ManagerPort() = default;

  // The HTTP service's road: logs the receipt, processes the request and logs the answer; returns
  // the text to send back.
  virtual std::string HandleRequest(const std::string& request, const std::string& client) = 0;

  // The socket service's road: it logs both entries itself around Process.
  virtual void LogReceive(const RequestValues& values, const std::string& request,
                          const std::string& client) = 0;
  virtual std::string Process(const std::string& request, const std::string& client,
                              RequestValues& values) = 0;
  virtual void LogSend(const RequestValues& values, const std::string& request,
                       const std::string& sent, const std::string& client) = 0;

  // Whether the client-address check lets this client send requests, as the processing would
  // decide now (without its log entries); the services keep the bytes they gather for such
  // clients. May lag a change of the options by a moment.
  virtual bool ClientAllowed(const std::string& client) = 0;

  // The manager's error packet for a request whose INFO record is not known (empty INFO), counted
  // as a request received and failed.
  virtual std::string BuildErrorPacket(const QVProperty& info, int32_t code,
                                       const std::string& text, int32_t encoding) = 0;

  // An option of the manager's Options key; with store_default an empty value is replaced by the
  // default, which is also written back.
  virtual std::string GetOption(const std::string& name, const std::string& default_value,
                                bool store_default) = 0;

  // The system log (WriteSysLog), the trace log (WriteTraceLog) and the system log with the
  // main form's log list (AddSysLog).
  virtual void WriteSysLog(const std::string& text, int32_t level) = 0;
  virtual void WriteTraceLog(const std::string& text, int32_t level) = 0;
  virtual void AddSysLog(const std::string& text, int32_t level) = 0;

  // The manager's system parameter RELOGIN_INTERVAL in milliseconds (reloaded on demand).
  virtual int32_t ReloginIntervalMs() = 0;

  // A fresh binding of QVSDK's exports for one session; raises TException (SDKM000, SDKM001).
  virtual std::unique_ptr<SdkBinding> CreateSdkBinding(const std::string& app_name) = 0;
};
