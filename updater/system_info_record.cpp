/*
 * Turns a record of facts about the computer into two texts in braces and posts one of them to the
 * bank. The change text, which also holds the own version and user number, only decides through
 * the marker whether to send; the report text is what travels, Base64-encoded. The marker is asked
 * before the post and written after an accepted reply.
 */
#include "updater/system_info_record.h"

#include "framework/types/base64.h"
#include "updater/marker_file.h"

namespace updater {
namespace {

constexpr char kReportRequest[] = "Cmd=2308&PRDINF=QVTOLUPD&MACADR=";
constexpr char kAcceptedMark[] = "OK.";

template <size_t N>
void Quote(char (&field)[N], std::string_view key) {
  // The whole text is built before the field is overwritten, as the field is also its source. A
  // 36-character host name just fills its 50 bytes: 12 for the key part, 36, the closing quote and
  // the zero.
  const std::string quoted = "\"" + std::string(key) + "\":\"" + field + "\"";
  SetField(field, quoted);
}

std::string Joined(std::initializer_list<std::string_view> items) {
  std::string text = "{";
  bool first = true;
  for (const std::string_view item : items) {
    if (!first) text += ",";
    text += item;
    first = false;
  }
  return text + "}";
}

}  // namespace

void QuoteRecordFields(SystemInfoRecord& record) {
  Quote(record.osDescription, "os");
  Quote(record.ieVersion, "ie");
  Quote(record.productVersion, "ver");
  Quote(record.ipAddress, "ip");
  Quote(record.hostName, "hostname");
  Quote(record.screenSize, "sm");
}

std::string ChangeText(SystemInfoRecord record, std::string_view userNumber) {
  const std::string ownVersion = record.ownVersion;
  // The record is a copy, so the caller's fields stay unquoted; quoting one record twice would
  // nest the quotes.
  QuoteRecordFields(record);
  return Joined({record.osDescription, record.ieVersion, record.productVersion, record.ipAddress,
                 record.hostName, ownVersion, record.screenSize, userNumber});
}

std::string ReportText(SystemInfoRecord record) {
  QuoteRecordFields(record);
  return Joined({record.osDescription, record.ieVersion, record.productVersion, record.ipAddress,
                 record.hostName, record.screenSize});
}

int UploadSystemInfo(UpdaterHost& host, SystemInfoRecord record, std::string_view userNumber,
                     std::string_view userToken, std::string_view callerName) {
  const std::string change = ChangeText(record, userNumber);
  if (CheckMarker(host, false, change, callerName)) return -1;
  const std::string body = kReportRequest + std::string(record.macAddress) +
                           "&DATTYP=" + record.ownVersion + "&USRTKN=" + std::string(userToken) +
                           "&PKGDAT=" + QVAsBase64::Encode(ReportText(record));
  std::string reply;
  if (!host.PostToBank(body, &reply) || reply.find(kAcceptedMark) == std::string::npos) return -1;
  // Reached only after acceptance, so a report that failed or was refused is not recorded as sent.
  CheckMarker(host, true, change, callerName);
  return 0;
}

}  // namespace updater
