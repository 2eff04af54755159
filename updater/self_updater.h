// The daily self-update of QVAs. Once a day (the marker file's date entry) QVAs asks the bank's
// server which version of itself the customer should run; when the bank names a newer one it
// downloads that build beside itself as "QVAs01", checks it, starts it with the same arguments and
// ends; the new copy puts itself in place of "QVAs" at its start (program_start.h).
//
// The road of one check (SelfUpdater::CheckVersion):
//   version query  "Cmd=2308&PRDINF=QVTOLVER&USRGRO=" + corporation number, over HTTPS to the
//                  bank's server; the reply is the latest version and one flag character ("S":
//                  a build of this customer's, in the folder named by the corporation number;
//                  any other: the common build), or "UNFOUND".
//   comparison     own version against the reply without its flag, byte by byte as text (so
//                  1.0.0.9 counts as newer than 1.0.0.10); not smaller: up to date.
//   address        download address + corporation number + "/QVAs-" + v + ".exe" for "S",
//                  else + "Common/QVAs-" + v + ".exe".
// A downloaded file runs as this program, so it is checked before it is started: the bank's
// server states the SHA-256 digest of that build over the same verified HTTPS connection
// ("Cmd=2308&PRDINF=QVTOLSHA&USRGRO=" + corporation number + "&VERSION=" + the version reply;
// the reply is 64 hexadecimal digits), and a file whose digest differs, or whose digest cannot be
// had, is deleted and never started. The new copy is only ever started from QVAs's own folder.
//
// The date entry is written when the check found QVAs up to date or a checked download is about
// to be started; a failed query, "UNFOUND" and a failed or refused download leave it, so the next
// run asks again.
#pragma once

#include <string>
#include <string_view>

#include "updater/updater_host.h"

namespace updater {

// The file of a downloaded version and of the installed program, in QVAs's folder.
inline constexpr char kInstalledProgramName[] = "QVAs.exe";
inline constexpr char kDownloadedProgramName[] = "QVAs01.exe";

// The five texts of a run (program_start.h).
struct RunArguments {
  std::string userToken;
  std::string userNumber;
  std::string corporationNumber;
  std::string callerName;
  std::string ownVersion;
};

// Whether own is smaller than latest as text: unsigned bytes over the shorter length, then the
// shorter text is the smaller.
bool IsOlderVersion(std::string_view own, std::string_view latest);

class SelfUpdater {
 public:
  enum CheckResult { kQueryFailed = 0, kNewerVersion = 1, kUpToDate = 2 };

  SelfUpdater(UpdaterHost& host, RunArguments arguments);

  CheckResult CheckVersion();
  // The version query; true (with latestVersion set) unless the post failed or the reply is
  // "UNFOUND".
  bool QueryLatestVersion();
  // Downloads the file of the download address as "QVAs01" into QVAs's folder and checks its
  // digest; on any failure the file is removed.
  bool Download();
  // Starts "QVAs01" of QVAs's folder with the user token, user number, corporation number and
  // (when not empty) caller name; false when it cannot be started.
  bool StartNewVersion();

  const std::string& latestVersion() const { return latestVersion_; }
  const std::string& downloadAddress() const { return downloadAddress_; }

 private:
  bool DigestMatches(const std::string& path);

  UpdaterHost& host_;
  RunArguments arguments_;
  std::string latestVersion_;
  std::string downloadAddress_;
};

enum class DailyUpdateOutcome {
  kAlreadyChecked,  // today's date entry was there
  kQueryFailed,
  kUpToDate,
  kDownloadFailed,  // also a download whose digest did not match
  kRestarted,       // the new version runs: the process ends with exit code 0
  kStartFailed,     // downloaded and checked, but it could not be started; the run goes on
};

// The daily step. When it gives kRestarted the caller ends the process with exit code 0.
DailyUpdateOutcome RunDailyUpdate(UpdaterHost& host, const RunArguments& arguments);

}  // namespace updater
