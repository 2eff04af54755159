// The list query that the draft and bank-bill managers share, and the split of the two-character
// branch code off the account numbers of returned draft records.
//
// RunListQuery is the tail of every list handler once its request is checked and prepared: the
// host exchange of the code (once, page by page with fresh keys, or page by page from the
// caller's keys), the reply narrowed to the code's output interfaces, and the reshaping of the
// returned list section by a split function (SplitBranchFromAccounts unless the caller names
// another). The paging keys live in record 0 of the request section that the query names; the
// records of all pages end up in one reply.
//
// Results: 0 (error empty); -1 the exchange failed (error is its text: frequency refusal, field
// check, host or channel error): the reply keeps what the exchange left in it and is neither
// filtered nor reshaped. Nothing here raises. No state; any thread.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

// How a list query reaches the host.
enum class ListExchange {
  kSingle,     // EasyComm: one exchange (continued while the host asks for it).
  kPaged,      // EasyCommPaged: the first page with empty keys, then the keys of each page.
  kPagedNext,  // EasyCommPagedNext: the first page with the caller's keys.
};

struct ListQuery {
  ListExchange exchange = ListExchange::kSingle;
  // The request section holding the paging keys in its record 0, the key field and the second
  // key field (empty for none); unused by a single exchange.
  QVString section;
  QVString keyField;
  QVString secondKeyField;
};

using ListSplit = void (*)(QVPropertyVector& records);

// For each record: when NETFLG is exactly "E" or "A" and PAYACC holds at least 2 bytes, PAYBBK
// takes its first 2 bytes and PAYACC keeps the rest; when NETFLG is exactly "E" and RCVACC holds
// at least 2 bytes, RCVBBK and RCVACC likewise. Fields are read through the record's subscript,
// so every record leaves with NETFLG, an "E" or "A" record with PAYACC and an "E" record with
// RCVACC, empty where the host sent none.
void SplitBranchFromAccounts(QVPropertyVector& records);

// When the record's accountField holds at least 2 bytes: branchField := its first 2 bytes and
// accountField := the rest (empty when it had exactly 2). Otherwise the record is unchanged,
// except that an absent accountField is added empty.
void MoveBranchCode(QVProperty& record, const char* accountField, const char* branchField);

// The exchange of the query with code as transaction code and the call-frequency check on; error
// := its text. -1 when that text is not empty. Otherwise FilterOutputInterfaces (code, reply),
// whose result is ignored, then split on the records of listSection (added empty when the reply
// lacks it), and 0.
int RunListQuery(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                 const ListQuery& query, const QVString& listSection,
                 ListSplit split = &SplitBranchFromAccounts);
