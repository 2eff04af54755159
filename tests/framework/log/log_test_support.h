// Helpers of the framework log's tests: a log configuration in the store double, the file's lines
// and their decoding.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/crypt_test_environment.h"
#include "framework/types/base64.h"

namespace qvtest {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file's entries without their CR LF; `complete` is false when the file does not end with one.
inline std::vector<std::string> LogLines(const std::string& bytes, bool* complete = nullptr) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(bytes.substr(start, at - start));
  }
  if (complete != nullptr) *complete = start == bytes.size();
  return lines;
}

// Sets up "SYS:BASE:LOGCFG" as the system information start-up does, with the log file in a fresh
// folder (LOGPATH in Windows form, as stored), and makes the crypto binding the module's.
class LogFixtureState {
 public:
  LogFixtureState() {
    folder_ = env_.NewFolder("log");
    std::filesystem::create_directories(folder_ + "SysData");
    path_ = folder_ + "SysData/log.dat";
    auto& store = env_.store();
    store.ClearProperty("SYS:BASE:LOGCFG");
    store.SetPropertyItem("SYS:BASE:LOGCFG", "LOGPATH", folder_ + "SysData\\log.dat");
    store.SetPropertyItem("SYS:BASE:LOGCFG", "ID", "NotLogin");
    store.SetPropertyItem("SYS:BASE:LOGCFG", "PASSWORD", "");
    store.SetPropertyItem("SYS:BASE:LOGCFG", "TOKEEP", "0.5");
    store.SetPropertyItem("SYS:BASE:LOGCFG", "MAXSIZE", "2000000");
    crypt_ = new TQVCrypt(env_.module(), "QvSdk");
    g_QVCrypt = crypt_;
  }
  ~LogFixtureState() {
    g_QVCrypt = nullptr;
    delete crypt_;
  }
  LogFixtureState(const LogFixtureState&) = delete;
  LogFixtureState& operator=(const LogFixtureState&) = delete;

  void Set(const std::string& field, const std::string& value) {
    env_.store().SetPropertyItem("SYS:BASE:LOGCFG", field, value);
  }
  const std::string& path() const { return path_; }
  TQVCrypt& crypt() { return *crypt_; }
  CryptTestEnvironment& env() { return env_; }

 private:
  CryptTestEnvironment& env_ = SharedCryptEnvironment();
  std::string folder_;
  std::string path_;
  TQVCrypt* crypt_ = nullptr;
};

}  // namespace qvtest
