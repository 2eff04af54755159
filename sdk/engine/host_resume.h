// The host call of a definition-driven request with its continuation. The definition's REQUEST
// attributes give the host-call mode (REQNUM) and the transaction code (PRID); its RESUME
// attributes the way the exchange repeats:
//   "A"  while the reply's flag (RESUMEFLD of the first record of RESUMEINTF, by default
//        CLTDALCOD.DALCOD) is exactly "Y", the reply's records of the request's sections are sent
//        back as the next request;
//   "B"  while the reply returns a value for the first key field (RESUMEFLD, names separated by
//        " ;"), the key fields are written into record 0 of RESUMEINTF and sent again;
//   "C"  the records of RESUMEINTF are sent in batches of RESUMEUNIT (100 when it is not digits);
//   other: one exchange.
// Every reply is appended to the output. The call-frequency limit of the user is checked before
// the first exchange and stamped after success (with the check flag).
//
// Types "A" and "B" are bounded as the host-call wrappers are (exchange_bound.h): more exchanges
// than HostCallExchangeLimit, or a "B" reply repeating the keys just sent, ends the call with the
// bound's text as a failure.
//
// Failures return false with the text in error: the frequency refusal (nothing sent), QVCom's
// TException text, or the bound's text; replies received before stay in the output.
// Threads: the request's thread, which must have QVCom's per-thread state.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/definitions/request_definition.h"

// The batch size of a RESUMEUNIT text.
int ResumeBatchSize(const QVString& unit);

bool CallHostWithResume(const DefinitionItems& requestItems, const DefinitionItems& resumeItems,
                        QVIniPlus& request, QVIniPlus& output, QVString& error, bool check);
