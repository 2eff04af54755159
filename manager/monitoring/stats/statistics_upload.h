// The statistics upload: one POST of "Cmd=2308" (statistics_text.h) per corporation group, in
// ascending byte order of the corporation numbers, to the path "QV4Servlet/QVServer" of the
// selected server. A group the bank confirms ("SUC0000" in the Base64-decoded reply) is taken
// off the statistics; a failed group stays for the next upload and leaves a system-log line
// ("Collect runtime log fail#1:" error + reply, or "fail#2:" and the text of an exception of
// its post). Runs on the statistics thread; the post blocks only that thread.
#pragma once

#include <optional>
#include <string>

#include "framework/types/qv_property_vector.h"
#include "manager/monitoring/stats/statistics_environment.h"
#include "manager/monitoring/stats/user_statistics.h"

inline constexpr char kUploadPath[] = "QV4Servlet/QVServer";

// The server of the upload: the host of the record named by SelectedName; when that name or its
// host is blank, the host of the first record's name. nullopt when there is no record.
std::optional<std::string> SelectUploadServer(const QVPropertyVector& hosts,
                                              const std::string& selected_name);

// One upload of every group. TException from fetching the shared values or the server passes
// out; nothing is sent then. Without a server record nothing is sent and the groups stay.
void UploadStatistics(UserStatistics& statistics, const std::string& trace_text,
                      StatisticsEnvironment& environment);
