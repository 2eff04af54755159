// What the statistics thread needs of the world outside its tables: the store container of the
// main thread, the clock, the manager's logs, and for the upload the product's version and
// system texts, the server settings and the HTTP post through QVCom. The program passes the
// system's (system_statistics_environment.h); tests pass a fake.
//
// Threads: every call but WriteTraceLog's and WriteSysLog's callers' comes from the statistics
// thread. A call may raise TException (a store or settings failure); the thread reports it.
#pragma once

#include <cstdint>
#include <string>

#include "framework/types/qv_property_vector.h"

class StatisticsEnvironment {
 public:
  virtual ~StatisticsEnvironment() = default;

  // Makes the calling thread use the store container of the main thread.
  virtual void AttachToMainThread(uint32_t main_thread_id) = 0;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual int64_t Now() = 0;
  virtual void WriteTraceLog(const std::string& text, int level) = 0;
  virtual void WriteSysLog(const std::string& text, int level) = 0;

  // The product's version (the value Version of the application's registry key), "" when absent.
  virtual std::string ProductVersion() = 0;
  virtual std::string OsVersionText() = 0;
  // The first network adapter's hardware address as 12 upper-case hexadecimal digits; "" when it
  // cannot be read.
  virtual std::string MacAddress() = 0;
  // The communication proxy setting, passed to QVCom unchanged.
  virtual std::string ProxySetting() = 0;
  // The records of the setting "hosts" (fields name and host), in stored order.
  virtual QVPropertyVector ServerRecords() = 0;
  // The field SelectedName of the setting "connect".
  virtual std::string SelectedServerName() = 0;
  // One HTTP POST through QVCom; true with the answer in reply, false with the failure in error.
  virtual bool Post(const std::string& server, const std::string& path, const std::string& proxy,
                    const std::string& data, std::string& reply, std::string& error) = 0;
};
