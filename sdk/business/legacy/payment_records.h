// The checks of a payment batch before it is sent: each record numbered (SQRNBR, ten digits),
// completed from the display texts the caller gave, checked field by field against a rule table
// and refused one by one with an error record {SQRNBR, YURREF, ERRTXT: the translated message};
// a reference repeated within the batch is refused too ("SDK0050  ;" reference " ;" position
// among the accepted references).
//
// Two twins: CheckPaymentBatch for the transfer path (rules of CheckPaymentFields) and
// CheckPayRecordBatch for the pay-record path (rules of CheckPayRecordFields, with settlement
// channel, payee city, address and own-bank flag). Records are plain maps; reading a field a
// record lacks adds it empty, so every field read travels to the host. Lengths count bytes.
//
// Runs on the calling thread over the module's tables and server clock; no lock of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

using PayRecord = std::map<std::string, std::string>;
using PayRecordList = std::vector<PayRecord>;

// The rules of the transfer path in their order; raises TException with the message id of the
// first rule that fails. Changes no value (absent fields are added empty).
void CheckPaymentFields(PayRecord& record);
// Numbers, completes and checks every record; errors is emptied first. True when every record
// passed. The completions stay in the records, also of refused ones.
bool CheckPaymentBatch(PayRecordList& records, PayRecordList& errors);

// The rules of the pay-record path in their order, as CheckPaymentFields.
void CheckPayRecordFields(PayRecord& record);
// As CheckPaymentBatch, with the pay-record completions and rules.
bool CheckPayRecordBatch(PayRecordList& records, PayRecordList& errors);
