// The bank's notice history: GetHisNotice (host transaction QVDLRHMG, certificate mode 2008) and
// GetHisNoticeEX (DCHISMSG, mode 2308). The first record of the request section is checked and
// sent with the user's number USRNBR; each notice of the reply is unpacked by its message type
// (the host field definition of that name) into a response section named after the type + "Y",
// flagged MIEFLG / IMGFLG "Y" when the notice parameters list "|MIE|" / "|IMG|" for the type; the
// reply's notice list goes back without the content field MSGCON.
//
// Rules of the request record (failures -3 with the message id):
//   BGNDAT, ENDDAT  dates yyyymmdd; ENDDAT not before BGNDAT, at most 100 days after it
//                   (SDK0143, SDK0144, SDK0145, "SDK0146  ;100")
//   MSGTYP          blanks removed: empty or exactly 8 characters (SDKS001); sent untrimmed
//   EX only: MSGNBR, LSTNBR at most 18 characters after trimming (SDK0186, SDK0187); RECNUM
//                   empty (then "1000" is sent) or 1 to 4 characters worth 100 to the system
//                   parameter QVSDK.MAX_HISMSG_RECNUM ("SDK0185  ;" + that parameter's text)
// Other results: -1 with the SDK0026 text when the user's notice calls come too often, -1 with
// the host's text when the exchange fails; -3 "there is a lack of interface <section>!" without
// a request record. A failure leaves the response untouched and the notice time unstamped.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

inline constexpr int kNoticeSpanDays = 100;

// The date rule of both functions: false with the message id in error.
bool CheckNoticeDateRange(const QVString& begin, const QVString& end, QVString& error);

int GetHisNotice(const QVIniPlus& request, QVIniPlus& response, QVString& error);
int GetHisNoticeEX(const QVIniPlus& request, QVIniPlus& response, QVString& error);
