// TManagerGlobalVar: the manager's own system parameters, read once from the encrypted file
// SysProp\sysparam.ini of the installation, as the bank downloads it (an INI text under the crypto
// library's installation key):
//   [QVSDK]           RELOGIN_INTERVAL   pause in milliseconds after a request that failed for
//                                        want of a login ("0x" prefix hexadecimal, else the
//                                        leading digits; absent 0)
//   [QVSDKSIMPLELOG]  <CORNBR>=...       corporations whose exchanges are logged in short form
// A file that cannot be read gives an interval of 5000 ms, no entries and one system-log line;
// it is not tried again in the life of the object.
//
// Threads: Load may run on several session threads at once; the first one loads and the others
// wait for it. The values are read from any thread afterwards.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "framework/types/qv_string.h"
#include "manager/core/options/encrypted_file_reader.h"

namespace manager {

class TManagerGlobalVar {
 public:
  // reader: not owned, outlives the object; null reads no file.
  explicit TManagerGlobalVar(EncryptedFileReader* reader) : reader_(reader) {}

  void Load();
  bool Loaded() const { return loaded_.load(); }

  int ReloginInterval() const { return reloginInterval_.load(); }
  // Whether the corporation number is a key of the section QVSDKSIMPLELOG.
  bool IsSimpleLogCorporation(const std::string& corporation) const;

 private:
  EncryptedFileReader* reader_;
  mutable std::mutex mutex_;
  std::atomic<bool> loaded_{false};
  std::atomic<int> reloginInterval_{0};
  std::map<std::string, std::string> simpleLog_;
};

}  // namespace manager
