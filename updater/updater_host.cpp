/*
 * Connects the updater to the real system: files and program starts go to the platform layer, bank
 * requests and downloads to the HTTP units, and the list of running copies comes from Linux's
 * /proc. The methods keep nothing between calls, so the server host, port and download address are
 * read from the settings on each use.
 */
#include "updater/updater_host.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "qvplatform/child_process.h"
#include "qvplatform/paths.h"
#include "qvplatform/settings.h"
#include "updater/http_downloader.h"
#include "updater/http_post.h"

namespace updater {

UpdaterHost::~UpdaterHost() = default;

platform::FileSystem& SystemUpdaterHost::Files() { return platform::DefaultFileSystem(); }

ModuleLocation SystemUpdaterHost::Program() { return GetModuleLocation(); }

std::string SystemUpdaterHost::CommonProductFolder() { return GetCommonProductFolder(Files()); }

std::string SystemUpdaterHost::GetShortDateText() {
  // The system clock counts in UTC, so flooring to whole days moves the date on at midnight UTC,
  // not at local midnight.
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day date(today);
  return ShortDateText(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

bool SystemUpdaterHost::PostToBank(std::string_view body, std::string* reply) {
  PostTarget target;
  target.https = true;
  target.host = platform::ReadSetting(kUpdaterServerHostSetting);
  target.port = platform::ReadSetting(kUpdaterServerPortSetting);
  std::string error;
  return HttpPost("", target, kBankServerPath, body, reply, &error);
}

std::string SystemUpdaterHost::DownloadAddress() {
  return platform::ReadSetting(kUpdaterDownloadAddressSetting);
}

bool SystemUpdaterHost::Download(const std::string& address, const std::string& outputPath,
                                 std::string* error) {
  HttpDownloader downloader(address, outputPath, Files());
  // The transfer is tried only after a successful connection; the downloader's text is then copied
  // whichever step failed.
  const bool ok = downloader.Connect() && downloader.DownloadFile();
  if (error != nullptr) *error = downloader.error();
  return ok;
}

bool SystemUpdaterHost::StartProgram(const std::string& path,
                                     const std::vector<std::string>& arguments) {
  return platform::SpawnDetached(path, arguments);
}

std::vector<std::string> SystemUpdaterHost::RunningProgramNames() {
  std::vector<platform::FolderEntry> entries;
  std::vector<std::string> names;
  const std::string self = platform::ProgramPath();
  if (self.empty() || !Files().ListFolder("/proc", &entries).ok()) return names;
  for (const platform::FolderEntry& entry : entries) {
    // Process folders in /proc are named by their decimal id, so "self" or "meminfo" is passed
    // over while "1234" is kept.
    if (entry.name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/" + entry.name + "/exe", error);
    // The link cannot be read for a process that has just ended or that this user may not inspect;
    // it is left out and the scan goes on. The calling process itself is not filtered out.
    if (error || program != self) continue;
    std::string name;
    if (!Files().ReadFile("/proc/" + entry.name + "/comm", &name).ok()) continue;
    // The kernel ends comm with a newline, which would spoil a comparison of names.
    if (!name.empty() && name.back() == '\n') name.pop_back();
    names.push_back(std::move(name));
  }
  return names;
}

std::string ShortDateText(int year, unsigned month, unsigned day) {
  return std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
}

}  // namespace updater
