// The two host transactions a session runs on its own account after a login: the plug-in check
// (DCPLGCHK) and the notice check (DCNTCCHK). Both go through the session's XmlComm road, outside
// the login lock and without a gate unit.
#include "framework/common/language_layer.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "framework/text/code_page_text.h"
#include "manager/core/sessions/qvsdk_main.h"

namespace {

// "尊敬的客户:" in code page 936.
constexpr char kNoticePrefix[] = "\xD7\xF0\xBE\xB4\xB5\xC4\xBF\xCD\xBB\xA7:";

// Adds the INFO fields to the caller's packet in place, beside the section the check has already
// put there, and turns the whole into XML.
QVString CheckRequestText(const QVString& funnam, const QVString& login_name, QVIniPlus& packet) {
  packet.PutField("INFO", "FUNNAM", funnam, 0);
  packet.PutField("INFO", "DATTYP", "2", 0);
  packet.PutField("INFO", "LGNNAM", login_name, 0);
  const bool big5 = InstalledLanguageLayer()->CurrentCharset() == kCharsetTraditional;
  return PacketToXml(packet, big5, false);
}

}  // namespace

// Takes both checks through the same stages: send, parse, test RETCOD. A failed exchange or a
// refusal gives -1; a reply that cannot be parsed gives unreadable_result, which lets CheckPlugin
// report it apart, as -2.
int32_t QVSdkMain::SendCheck(const char* check, const QVString& funnam, QVIniPlus& request,
                             QVIniPlus& reply, QVString& text, int32_t unreadable_result,
                             bool log_refusals) {
  const QVString packet_text =
      CheckRequestText(funnam, GetLoginProperty().GetValue("LGNNAM"), request);
  QVString reply_text;
  // This failure is not logged here even when log_refusals is set; the caller has only the text.
  if (CallXmlComm(packet_text, reply_text, text) != 0) {
    text = std::string(check) + "::XmlComm failed." + text;
    return -1;
  }
  int encoding = 0;
  if (!ParseRequestXml(reply_text, reply, encoding, text)) {
    text = std::string(check) + "::ParseReceiveXml failed." + text;
    if (log_refusals) WriteSysLog(text, 1);
    return unreadable_result;
  }
  const QVProperty info = reply.GetProperty("INFO", 0);
  if (info.GetValue("RETCOD") != "0") {
    text = std::string(check) + "::Request failed." + info.GetValue("ERRMSG");
    if (log_refusals) WriteSysLog(text, 1);
    return -1;
  }
  return 0;
}

// Turns CHKRET into the result: "A" gives 0, "U" gives 1 and any other value -8. The error text is
// filled for "U" as well, as "CheckPlugin::U:" followed by RETDSP, so a text alone does not mean
// failure.
int32_t QVSdkMain::CheckPlugin(QVString& error) {
  std::optional<PluginIdentity> plugin;
  if (context_.plugin) {
    plugin = context_.plugin();
  }
  QVIniPlus request;
  // Without a plug-in both fields go out empty and the check is still made.
  request.PutField("DCPLGCHKX", "PLUGID", plugin ? plugin->product_name : std::string(), 0);
  request.PutField("DCPLGCHKX", "PLUGVR", plugin ? plugin->file_version : std::string(), 0);
  QVIniPlus packet;
  const int32_t sent = SendCheck("CheckPlugin", "DCPLGCHK", request, packet, error, -2, false);
  if (sent != 0) {
    return sent;
  }
  if (packet.GetSectionSize("DCPLGCHKZ") <= 0) {
    error = "CheckPlugin::There is no return section:DCPLGCHKZ." + error;
    return -1;
  }
  const QVProperty verdict = packet.GetProperty("DCPLGCHKZ", 0);
  const QVString chkret = verdict.GetValue("CHKRET");
  if (chkret == "A") {
    return 0;
  }
  error = "CheckPlugin::" + chkret + ":" + verdict.GetValue("RETDSP");
  return chkret == "U" ? 1 : -8;
}

// Gives 1 with the notice in text, 0 when the reply carries no notice section, and -1 when the
// check failed. Only the result tells a notice from an error text.
int32_t QVSdkMain::CheckNotice(QVString& text) {
  QVIniPlus request;
  request.PutField("QVMNNGETX", "OBJNBR", "QVSERVER", 0);
  QVIniPlus packet;
  if (SendCheck("CheckNotice", "DCNTCCHK", request, packet, text, -1, true) != 0) {
    return -1;
  }
  if (packet.GetSectionSize("QVMNNINFY") <= 0) {
    return 0;
  }
  std::string prefix = kNoticePrefix;
  if (IsSystemBig5Lang()) {
    // The prefix is stored in code page 936, so it is converted before MSGDAT, which is appended
    // as it came.
    prefix = GBToBig5(prefix);
  }
  text = prefix + packet.GetProperty("QVMNNINFY", 0).GetValue("MSGDAT");
  return 1;
}
