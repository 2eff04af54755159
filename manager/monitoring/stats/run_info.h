// RunInfo: the two texts of the main form's run-information panel. The summary counts the
// requests the request service received and those answered with an error since the start; the
// session text shows one user's session: its counters, request volume, status, the function it
// serves and the requests waiting in its queue with their waiting times. Lines end with CR alone;
// the summary ends with LF CR. Labels are message texts by id in the current language.
//
//   summary:  <SDKM181>:R CR <SDKM182>:F LF CR
//   session:  --------------- CR <SDKM183>:N CR <SDKM184>:E CR <SDKM185>:K KB CR status CR
//             <SDKM190>:display-name blank FUNNAM CR <SDKM186>:Q CR
//             and when Q >= 1: --------------- CR <SDKM189> CR, then per waiting request
//             "n display-name FUNNAM:seconds-waited" CR
//
// Threads: the main thread builds the texts; the counters are momentary values written by the
// request and session threads, and the queue is read as copies taken under its lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "manager/monitoring/stats/session_figures.h"

// What the texts read besides the session.
class RunInfoServices {
 public:
  virtual ~RunInfoServices() = default;
  virtual int32_t RequestCount() = 0;
  virtual int32_t FailedRequestCount() = 0;
  // A message's text by id in the current language, without the id.
  virtual std::string Label(const std::string& id) = 0;
  // The display name of a function (section QVSDKFUNNAM of SYS:PROP:SYSPARAM), "" when absent;
  // TException when the store reports an error.
  virtual std::string FunctionDisplayName(const std::string& funnam) = 0;
  virtual std::string InCurrentCharset(const std::string& text) = 0;
  // Seconds since 1970.
  virtual int64_t Now() = 0;
};

// The system's: the request processor's counters, the message catalogue, the store's parameter
// table, the language layer and the calendar clock.
std::unique_ptr<RunInfoServices> SystemRunInfoServices();

class RunInfo {
 public:
  explicit RunInfo(std::unique_ptr<RunInfoServices> services);

  // The process's object (main thread only), made on the system's services when there is none.
  static RunInfo& Instance();
  // Deletes it; the next Instance makes a new, empty one.
  static void FreeInstance();

  std::string GetSummaryText();
  // With no session the last session text comes back unchanged ("" before the first session).
  // A store error while naming a function passes out and leaves the last text as it was.
  std::string GetSessionText(const SessionFigures* session);
  // The figures of the live session (null: none).
  std::string GetSessionText(QVSdkMain* session);

 private:
  std::unique_ptr<RunInfoServices> services_;
  std::string summary_text_;
  std::string session_text_;
};

// Bytes as kilobytes with two decimals and a point ("0.50", "1500.00"), whatever the locale.
std::string KilobyteText(double bytes);
