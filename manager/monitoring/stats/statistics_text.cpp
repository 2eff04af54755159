/*
 * Formats one group's statistics as quoted key and value pairs for the upload, writes the form
 * fields sent ahead of them and checks the server's answer. The common values come first, then one
 * block per login; counts are written as quoted strings too.
 */
#include "manager/monitoring/stats/statistics_text.h"

#include "framework/types/base64.h"

namespace {

void AppendPair(std::string& text, const std::string& key, const std::string& value) {
  text += '"';
  text += key;
  text += "\":\"";
  text += value;
  text += '"';
}

// Failure entries become further keys beside the five fixed ones, so a count of 3 under key K adds
// "K":"3".
void AppendUser(std::string& text, const std::string& login, const QVSdkInfo& info) {
  text += ",\"" + login + "\":[{";
  AppendPair(text, "ReqCnt", std::to_string(info.ReqCnt));
  text += ',';
  AppendPair(text, "ReqFail", std::to_string(info.ReqFail));
  text += ',';
  AppendPair(text, "ReqByte", std::to_string(info.ReqByte));
  text += ',';
  AppendPair(text, "QueueBusy", info.QueueBusy);
  text += ',';
  AppendPair(text, "QueueFull", info.QueueFull);
  for (const auto& [key, count] : info.Failures) {
    text += ',';
    AppendPair(text, key, std::to_string(count));
  }
  text += "}]";
}

}  // namespace

std::string BuildStatisticsText(const StatisticsGroup& group, const UploadCommonValues& common) {
  std::string text = "{";
  AppendPair(text, "Ver", common.version);
  text += ',';
  AppendPair(text, "OS", common.os_text);
  text += ',';
  AppendPair(text, "TraceLog", common.trace_text);
  text += ',';
  AppendPair(text, "CurrTime", std::to_string(common.current_time));
  text += ',';
  for (const auto& [login, info] : group) AppendUser(text, login, info);
  text += '}';
  return text;
}

std::string BuildUploadRequestHead(const std::string& cornbr, const std::string& mac_address) {
  return "Cmd=2308&PRDINF=QVDCFUPD&MACADR=" + mac_address + "&DATTYP=SDK1.10&USRGRO=" + cornbr +
         "&PKGDAT=";
}

bool IsUploadConfirmed(const std::string& reply) {
  // The reply is Base64 text, so the marker can be searched only after decoding; it may stand
  // anywhere in the result.
  return Base64::Decode(reply).find("SUC0000") != std::string::npos;
}
