// SendSessionRequest: a request of the manager's own forms in the name of a logged-in user,
// through the same road as an ERP request: INFO record 0 becomes FUNNAM, DATTYP "2" and LGNNAM
// (whatever it held before), the packet is written (BIG5 under charset 950), queued to the user's
// session, and the answer parsed into reply. 1 when the bank answered RETCOD "0" exactly; 0
// otherwise, with the text: SDKM013 for a user without a session, the session's error, the
// parser's text, or the bank's ERRMSG (the parsed reply then stays available).
//
// Threads: any thread; wait (request_wait.h) is how it waits for the session: the window's
// thread serves its events meanwhile and gives up after the bound (SDKM256), null blocks until
// the answer.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

class QVSdkMainMap;
class RequestWait;

int SendSessionRequest(QVSdkMainMap& sessions, const QVString& login_name,
                       const QVString& function_name, QVIniPlus& request, QVIniPlus& reply,
                       QVString& error, RequestWait* wait = nullptr);
