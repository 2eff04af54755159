// The environment report of QVAs: a fixed record of facts about the computer, its JSON-like
// report text and its upload to the bank's server, sent only when the bank has not accepted the
// same report before (the marker file's "md5:" entry, marker_file.h).
//
// Record fields, each zero-terminated 8-bit text cut to its width minus one:
//   1 OS description (100)  2 IE version (50)  3 product version (50)  4 IP address (30)
//   5 MAC address (32)      6 host name (50)   7 own version (50)      8 screen size (50)
// Reported fields and their keys: 1 "os", 2 "ie", 3 "ver", 4 "ip", 6 "hostname", 8 "sm"; the
// MAC address and the own version travel as separate request values.
//
// Upload (UploadSystemInfo):
//   change text  "{" + quoted 1,2,3,4,6 + "," + own version + "," + quoted 8 + "," + user number
//                + "}" (items joined by ","); its digest is what the marker remembers, so a new
//                user, version, address, host name, screen or system makes a new report, while a
//                new MAC address or token alone does not;
//   report text  "{" + quoted 1,2,3,4,6,8 joined by "," + "}";
//   body         "Cmd=2308&PRDINF=QVTOLUPD&MACADR=" + MAC + "&DATTYP=" + own version +
//                "&USRTKN=" + token + "&PKGDAT=" + QVAsBase64 of the report text.
// Values are neither escaped nor URL-encoded: the bank's server reads them as they are. The bank
// accepted the report when its reply contains "OK." (case-sensitive) anywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "updater/updater_host.h"

namespace updater {

struct SystemInfoRecord {
  char osDescription[100] = {};
  char ieVersion[50] = {};
  char productVersion[50] = {};
  char ipAddress[30] = {};
  char macAddress[32] = {};
  char hostName[50] = {};
  char ownVersion[50] = {};
  char screenSize[50] = {};
};

// Copies the text into a field, cut to the field's width minus one, zero-terminated.
template <size_t N>
void SetField(char (&field)[N], std::string_view text) {
  const size_t length = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, length);
  field[length] = '\0';
}

// Each reported field becomes "\"" + key + "\":\"" + its text + "\"", cut to its width (an OS
// description longer than 92 characters loses its closing quote).
void QuoteRecordFields(SystemInfoRecord& record);

std::string ChangeText(SystemInfoRecord record, std::string_view userNumber);
std::string ReportText(SystemInfoRecord record);

// 0 when the bank accepted the report (its digest is then recorded); -1 when the same report was
// accepted before (nothing is sent), or the post failed or the bank did not accept it.
int UploadSystemInfo(UpdaterHost& host, SystemInfoRecord record, std::string_view userNumber,
                     std::string_view userToken, std::string_view callerName);

}  // namespace updater
