// UpdaterHost: everything QVAs asks of the world outside its own logic, in one narrow interface
// (in the manner of leveldb's Env): the file system, where the program runs, the day, the bank's
// server and download server, starting a program and the running programs. SystemUpdaterHost is
// the real one; tests derive from it and replace single calls.
//
// Threads: QVAs has one thread; the real host keeps no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/file_system.h"
#include "updater/updater_utilities.h"

namespace updater {

inline constexpr char kUpdaterServerHostSetting[] = "UpdaterServerHost";
inline constexpr char kUpdaterServerPortSetting[] = "UpdaterServerPort";
inline constexpr char kUpdaterDownloadAddressSetting[] = "UpdaterDownloadAddress";

// The servlet path of the bank's server.
inline constexpr char kBankServerPath[] = "QV4Servlet/QVServer";

class UpdaterHost {
 public:
  virtual ~UpdaterHost();

  virtual platform::FileSystem& Files() = 0;
  // The running executable's folder (closing "/") and file name.
  virtual ModuleLocation Program() = 0;
  // GetCommonProductFolder.
  virtual std::string CommonProductFolder() = 0;
  // Today's date in UTC as the day's text of the marker file (ShortDateText).
  virtual std::string GetShortDateText() = 0;
  // A POST of a form body to the bank's server over HTTPS with a verified certificate; true with
  // the reply. The failure text is dropped by every caller.
  virtual bool PostToBank(std::string_view body, std::string* reply) = 0;
  // The folder address of the bank's download server, ending in "/".
  virtual std::string DownloadAddress() = 0;
  // HttpDownloader's Connect and DownloadFile of the address into the file; the failed step's
  // text in *error.
  virtual bool Download(const std::string& address, const std::string& outputPath,
                        std::string* error) = 0;
  // Starts the program file with the arguments (argv[0] is the path), hidden, without waiting;
  // false when it cannot be started.
  virtual bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;
  // The names under which the running processes were started (their first 15 bytes, as the
  // system keeps them), of those processes only that run this program's own file: a copy in
  // another installation, or another program that happens to have the same name, is not this
  // program's instance. Empty when they cannot be listed.
  virtual std::vector<std::string> RunningProgramNames() = 0;
};

class SystemUpdaterHost : public UpdaterHost {
 public:
  platform::FileSystem& Files() override;
  ModuleLocation Program() override;
  std::string CommonProductFolder() override;
  std::string GetShortDateText() override;
  bool PostToBank(std::string_view body, std::string* reply) override;
  std::string DownloadAddress() override;
  bool Download(const std::string& address, const std::string& outputPath,
                std::string* error) override;
  bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) override;
  std::vector<std::string> RunningProgramNames() override;
};

// The day's text of a UTC calendar date: year, month and day in decimal without leading zeros,
// joined by "/" (the short date form of the system's default language), e.g. "2026/1/5".
std::string ShortDateText(int year, unsigned month, unsigned day);

}  // namespace updater
