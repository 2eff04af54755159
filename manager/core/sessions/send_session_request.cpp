/*
 * Carries one request through a user's session and turns each failure along the way into a return
 * of 0 with a text. The steps throw TException, and the single catch at the end fills error, which
 * a successful call leaves untouched.
 */
#include "manager/core/sessions/send_session_request.h"

#include "framework/common/language_layer.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/message_text.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"

int SendSessionRequest(QVSdkMainMap& sessions, const QVString& login_name,
                       const QVString& function_name, QVIniPlus& request, QVIniPlus& reply,
                       QVString& error, RequestWait* wait) {
  try {
    // This shared pointer keeps the session alive through the submit, even if another thread
    // removes it from the map.
    const std::shared_ptr<QVSdkMain> session = sessions.Find(login_name);
    if (session == nullptr) {
      throw TException(MessageText("SDKM013", false));
    }
    QVProperty info;
    info["FUNNAM"] = function_name;
    info["DATTYP"] = "2";
    info["LGNNAM"] = login_name;
    request.PutProperty("INFO", info, 0);
    const bool big5 = InstalledLanguageLayer()->CurrentCharset() == kCharsetTraditional;
    const QVString text = PacketToXml(request, big5, false);

    QVString reply_text, session_error;
    int32_t waited_seconds = 0, waited_milliseconds = 0;
    QVProperty user;
    if (QVSdkMain::SubmitRequest(session.get(), text, function_name, reply_text, session_error,
                                 waited_seconds, user, waited_milliseconds, wait) != 0) {
      throw TException(session_error);
    }
    int encoding = 0;
    QVString parse_error;
    if (!ParseRequestXml(reply_text, reply, encoding, parse_error)) {
      throw TException(parse_error);
    }
    const QVProperty answer = reply.GetProperty("INFO", 0);
    // The comparison is on text, so "00" or an empty code counts as a failure; reply is already
    // filled by then.
    if (answer.GetValue("RETCOD") != "0") {
      throw TException(answer.GetValue("ERRMSG"));
    }
    return 1;
  } catch (const TException& e) {
    // Only TException becomes a return of 0; other exceptions pass on to the caller.
    error = e.GetMessage();
    return 0;
  }
}
