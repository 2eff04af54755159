// The shared query procedure of CashPoolMgr: the parameters of one query and its steps.
//
//   1. each check section must hold a record ("there is a lack of interface <name>!", -3);
//   2. the period of the first check section's first record passes the date rule (the check's
//      exception text, -3);
//   3. one host call with the frequency check: paged on the first check section with CTNKEY and
//      the second key, or single (EasyComm, resent while CLTDALCOD.DALCOD is "Y");
//   4. a failed call gives -1 with the wrapper's text, the response as the wrapper left it;
//   5. on success CLTDALCOD goes, and for a paged query the echo of the first check section.
#pragma once

#include <string_view>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/business/cash_pool/cash_pool_dates.h"

// The continuation key of the paged queries.
inline constexpr char kContinuationKeyField[] = "CTNKEY";

struct CashPoolQuery {
  std::string_view hostCode;
  // One or two sections, the "Y" section first; the first carries the dates and the keys.
  std::string_view checkSections[2];
  DateRule dateRule;
  // BEGDAT or BGNDAT; the end date is always ENDDAT.
  std::string_view beginField;
  // The second continuation field of a paged query; empty for a single call.
  std::string_view secondKeyField;

  bool Paged() const { return !secondKeyField.empty(); }
};

// Steps 1 and 2: 0 when the request may be sent, else -3 with the text in error.
int CheckCashPoolQuery(const CashPoolQuery& query, const QVIniPlus& request, QVString& error);

// Step 3 for a paged query under code (which may differ from the query's own host code): the
// wrapper's text, empty on success.
QVString SendPagedCashPoolQuery(const CashPoolQuery& query, std::string_view code,
                                QVIniPlus& request, QVIniPlus& response);

// Step 5: the control sections removed from a successful response.
void RemoveCashPoolControlSections(const CashPoolQuery& query, QVIniPlus& response);

// Steps 1 to 5.
int RunCashPoolQuery(const CashPoolQuery& query, QVIniPlus& request, QVIniPlus& response,
                     QVString& error);
