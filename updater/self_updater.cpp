/*
 * Looks for a newer program, fetches it beside the running one and starts it, with at most one
 * finished check a day. RunDailyUpdate drives a SelfUpdater in a fixed order: CheckVersion stores
 * the bank's version reply and completes the download address, Download uses both, and
 * StartNewVersion launches the file that Download left. The address is extended in place, so an
 * object serves for one check.
 */
#include "updater/self_updater.h"

#include <algorithm>
#include <cstring>

#include "qvplatform/ascii.h"
#include "qvplatform/modules.h"
#include "updater/marker_file.h"

namespace updater {
namespace {

constexpr char kVersionQuery[] = "Cmd=2308&PRDINF=QVTOLVER&USRGRO=";
constexpr char kDigestQuery[] = "Cmd=2308&PRDINF=QVTOLSHA&USRGRO=";
constexpr char kNotFoundReply[] = "UNFOUND";
constexpr char kCustomerBuildFlag = 'S';
constexpr int kProgramFileMode = 0755;
constexpr size_t kSha256HexLength = 64;

std::string TrimmedLower(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return platform::AsciiLower(text.substr(first, last + 1 - first));
}

}  // namespace

// Compares bytes from the left; a text that is the start of the other counts as older, so "1.0" is
// older than "1.0.1" and an empty own version is older than any that has text. Equal texts are not
// older.
bool IsOlderVersion(std::string_view own, std::string_view latest) {
  const size_t common = std::min(own.size(), latest.size());
  const int order = std::memcmp(own.data(), latest.data(), common);
  if (order != 0) return order < 0;
  return own.size() < latest.size();
}

SelfUpdater::SelfUpdater(UpdaterHost& host, RunArguments arguments)
    : host_(host), arguments_(std::move(arguments)), downloadAddress_(host.DownloadAddress()) {}

bool SelfUpdater::QueryLatestVersion() {
  std::string reply;
  if (!host_.PostToBank(kVersionQuery + arguments_.corporationNumber, &reply) ||
      reply == kNotFoundReply) {
    // "UNFOUND" counts as a failed query, so RunDailyUpdate sets no date marker and the next run
    // asks again.
    return false;
  }
  latestVersion_ = std::move(reply);
  return true;
}

SelfUpdater::CheckResult SelfUpdater::CheckVersion() {
  if (!QueryLatestVersion()) return kQueryFailed;
  const std::string_view latest = latestVersion_;
  // The last character is a flag, not part of the version: "1.2.3S" gives "1.2.3" and an address
  // ending in the corporation number and "/QVAs-1.2.3.exe". An empty reply gives an empty version,
  // which is newer than nothing, so the function returns before latest.back().
  const std::string_view version = latest.substr(0, latest.empty() ? 0 : latest.size() - 1);
  if (!IsOlderVersion(arguments_.ownVersion, version)) return kUpToDate;
  if (latest.back() == kCustomerBuildFlag) {
    downloadAddress_ += arguments_.corporationNumber + "/QVAs-";
  } else {
    downloadAddress_ += "Common/QVAs-";
  }
  downloadAddress_ += std::string(version) + ".exe";
  return kNewerVersion;
}

bool SelfUpdater::DigestMatches(const std::string& path) {
  std::string reply;
  if (!host_.PostToBank(kDigestQuery + arguments_.corporationNumber + "&VERSION=" + latestVersion_,
                        &reply)) {
    return false;
  }
  const std::string stated = TrimmedLower(reply);
  if (stated.size() != kSha256HexLength) return false;
  std::string bytes;
  if (!host_.Files().ReadFile(path, &bytes).ok()) return false;
  return Sha256Hex(bytes) == stated;
}

bool SelfUpdater::Download() {
  const std::string path =
      host_.Program().folder + platform::ProgramFileName(kDownloadedProgramName);
  std::string error;
  // The order matters: the file is made executable after its digest has matched, and a failure at
  // any of the three steps deletes it.
  if (host_.Download(downloadAddress_, path, &error) && DigestMatches(path) &&
      host_.Files().SetPermissions(path, kProgramFileMode).ok()) {
    return true;
  }
  (void)host_.Files().DeleteFile(path);
  return false;
}

bool SelfUpdater::StartNewVersion() {
  const std::string path =
      host_.Program().folder + platform::ProgramFileName(kDownloadedProgramName);
  std::vector<std::string> argv{path, arguments_.userToken, arguments_.userNumber,
                                arguments_.corporationNumber};
  // Left out when empty, not passed as an empty text; ParseCommandLine accepts the resulting four
  // or five arguments.
  if (!arguments_.callerName.empty()) argv.push_back(arguments_.callerName);
  return host_.StartProgram(path, argv);
}

DailyUpdateOutcome RunDailyUpdate(UpdaterHost& host, const RunArguments& arguments) {
  if (CheckMarker(host, false, kDateKey, arguments.callerName)) {
    return DailyUpdateOutcome::kAlreadyChecked;
  }
  SelfUpdater updater(host, arguments);
  switch (updater.CheckVersion()) {
    case SelfUpdater::kQueryFailed:
      return DailyUpdateOutcome::kQueryFailed;
    case SelfUpdater::kUpToDate:
      CheckMarker(host, true, kDateKey, arguments.callerName);
      return DailyUpdateOutcome::kUpToDate;
    case SelfUpdater::kNewerVersion:
      break;
  }
  if (!updater.Download()) return DailyUpdateOutcome::kDownloadFailed;
  // Written before the start so that the new process finds today's check done and goes on to its
  // report. A failed start leaves the marker in place.
  CheckMarker(host, true, kDateKey, arguments.callerName);
  return updater.StartNewVersion() ? DailyUpdateOutcome::kRestarted
                                   : DailyUpdateOutcome::kStartFailed;
}

}  // namespace updater
