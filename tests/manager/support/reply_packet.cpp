/*
 * Joins the reply as plain text without escaping, so each argument must already be valid XML
 * content for its place.
 */
#include "support/session_fixture.h"

std::string ReplyPacket(const std::string& funnam, const std::string& retcod,
                        const std::string& sections, const std::string& errmsg) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>" + funnam +
         "</FUNNAM><DATTYP>2</DATTYP><RETCOD>" + retcod + "</RETCOD><ERRMSG>" + errmsg +
         "</ERRMSG></INFO>" + sections + "</ZRTSDKPGK>";
}
