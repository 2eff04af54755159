// What the run information reads of one user's session: its counters, the function it serves,
// its status and the requests waiting in its queue. QVSdkMainFigures reads a live QVSdkMain;
// every value is a momentary one, read without holding the session still.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manager/core/queue/request_queue.h"

class QVSdkMain;

class SessionFigures {
 public:
  virtual ~SessionFigures() = default;
  virtual int32_t RequestCount() const = 0;
  virtual int32_t FailureCount() const = 0;
  virtual double RequestBytes() const = 0;
  virtual std::string CurrentFunction() const = 0;
  virtual std::string StatusText() const = 0;
  virtual int32_t QueueCount() const = 0;
  // Copies of the waiting requests' functions and submit times, oldest first.
  virtual std::vector<QueuedRequestInfo> QueueSnapshot() const = 0;
};

class QVSdkMainFigures : public SessionFigures {
 public:
  explicit QVSdkMainFigures(QVSdkMain& session) : session_(session) {}
  int32_t RequestCount() const override;
  int32_t FailureCount() const override;
  double RequestBytes() const override;
  std::string CurrentFunction() const override;
  std::string StatusText() const override;
  int32_t QueueCount() const override;
  std::vector<QueuedRequestInfo> QueueSnapshot() const override;

 private:
  QVSdkMain& session_;
};
