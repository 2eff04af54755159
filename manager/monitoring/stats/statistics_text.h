// The statistics upload's wire texts, without I/O.
//
// The statistics text of one corporation group (every value in double quotes, inserted as held,
// nothing escaped, no blanks between the pieces):
//   {"Ver":"<version>","OS":"<os>","TraceLog":"<trace>","CurrTime":"<seconds>",<users>}
// where <users> is, per user in ascending byte order of the login names,
//   ,"<login>":[{"ReqCnt":"n","ReqFail":"n","ReqByte":"n","QueueBusy":"..","QueueFull":".."
//   then ,"<function>+<error>":"n" per failure key in ascending byte order, then }]
// (each user entry brings its own leading comma, so two commas stand before the first).
//
// The request of one group (nothing URL-encoded; the Base64 text keeps its "+", "/" and "="):
//   Cmd=2308&PRDINF=QVDCFUPD&MACADR=<mac>&DATTYP=SDK1.10&USRGRO=<cornbr>&PKGDAT=<base64>
#pragma once

#include <cstdint>
#include <string>

#include "manager/monitoring/stats/user_statistics.h"

// What every group of one upload shares.
struct UploadCommonValues {
  std::string version;
  std::string os_text;
  std::string trace_text;
  int64_t current_time = 0;  // seconds since 1970
  std::string mac_address;
};

std::string BuildStatisticsText(const StatisticsGroup& group, const UploadCommonValues& common);

// The request text up to and including "&PKGDAT=".
std::string BuildUploadRequestHead(const std::string& cornbr, const std::string& mac_address);

// Whether the reply, Base64-decoded, holds the bank's confirmation "SUC0000".
bool IsUploadConfirmed(const std::string& reply);
