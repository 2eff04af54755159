/*
 * Sends each corporation group's statistics to the selected server and takes off the ones the bank
 * confirmed. The values shared by the groups are fetched first, then the loop builds, encodes and
 * posts one request per group from a snapshot. Groups fail independently: an unconfirmed reply or
 * a TException from one is logged and the loop goes on to the next.
 */
#include "manager/monitoring/stats/statistics_upload.h"

#include <map>

#include "framework/types/base64.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "manager/monitoring/stats/statistics_text.h"

std::optional<std::string> SelectUploadServer(const QVPropertyVector& hosts,
                                              const std::string& selected_name) {
  if (hosts.empty()) return std::nullopt;
  std::map<std::string, std::string> host_of;
  for (const QVProperty& record : hosts) host_of[record.GetValue("name")] = record.GetValue("host");
  std::string name = selected_name;
  // A name without a record gets an empty host through operator[], so it falls back just as a
  // blank name does. With duplicate names the last record's host counts, also for the first
  // record's name.
  if (QVString::Trim(name).empty() || QVString::Trim(host_of[name]).empty()) {
    name = hosts.front().GetValue("name");
  }
  return host_of[name];
}

void UploadStatistics(UserStatistics& statistics, const std::string& trace_text,
                      StatisticsEnvironment& environment) {
  UploadCommonValues common;
  common.version = environment.ProductVersion();
  common.os_text = environment.OsVersionText();
  common.trace_text = trace_text;
  common.current_time = environment.Now();
  common.mac_address = environment.MacAddress();
  const std::string proxy = environment.ProxySetting();
  const std::optional<std::string> server =
      SelectUploadServer(environment.ServerRecords(), environment.SelectedServerName());
  if (!server) return;

  // The snapshot is a copy, so the statistics' lock is free during a blocking post.
  for (const auto& [cornbr, group] : statistics.Snapshot()) {
    const std::string encoded = Base64::Encode(BuildStatisticsText(group, common));
    const std::string head = BuildUploadRequestHead(cornbr, common.mac_address);
    // Each group's line names its own failure only, never an earlier group's.
    std::string reply;
    std::string error;
    try {
      const bool posted =
          environment.Post(*server, kUploadPath, proxy, head + encoded, reply, error);
      if (posted && IsUploadConfirmed(reply)) {
        statistics.RemoveDelivered(cornbr, group);
      } else {
        environment.WriteSysLog("Collect runtime log fail#1:" + error + reply, 1);
      }
    } catch (const TException& e) {
      environment.WriteSysLog("Collect runtime log fail#2:" + e.GetMessage(), 1);
    }
  }
}
