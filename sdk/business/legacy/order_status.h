// The order status query behind the legacy function GetOrderStatus: the status of the orders of
// the user's corporation as a merchant (NTORDSTS), the host's reply echoed back as the next
// request while it still holds order records, and one output record per status record, completed
// with the fields of the matching order record (prefix ORD) and bill record (prefix BIL) of the
// same reply.
//
// The echo loop is bounded like every host loop: at most HostCallExchangeLimit() exchanges, and a
// reply identical to the request just sent (which would be echoed for ever) ends the query
// ("SDK0189", "SDK0190"). Failures raise TException; records stay empty then. Runs on the
// calling thread; no lock of its own.
#pragma once

#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"

// "SDK0135" for a user who is not a merchant user or a corporation without merchant value;
// "SDK0136" without BEGSEQ. The criteria are completed in place (ENDSEQ, ENDSUB, INQTYP "B",
// BEGMCH and ENDMCH the merchant value) and sent whole.
void QueryOrderStatus(QVProperty& criteria, QVPropertyVector& records);
