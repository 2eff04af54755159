// The checks of the receipt criteria section CSRRCFDFY0 shared by the receipt functions (records,
// images, PDF files): business right N01010, the section, the account's form and ownership, the
// dates, the amounts and the receipt flag, in that order. The functions differ in three rules.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

inline constexpr char kReceiptCriteriaSection[] = "CSRRCFDFY0";

struct ReceiptCriteriaRules {
  // RRCCOD at most 8 bytes (the PDF functions).
  bool limitReceiptCode = false;
  // EACNBR must be one of the user's accounts (all but the extended image query, which checks
  // the print permission instead).
  bool requireOwnAccount = true;
  // The range covers at most 31 days (all but the receipt record query).
  bool limitSpan = false;
  // Ends with 0 after the account's form (the extended image query checks its permission there
  // and then runs the rest).
  bool stopAfterAccountForm = false;
};

// 0 with record holding a copy of the first CSRRCFDFY0 record (BEGAMT and ENDAMT present, empty
// when the request had none); otherwise the function's result (-3 or -9) with its error text.
int CheckReceiptCriteria(const QVIniPlus& request, const ReceiptCriteriaRules& rules,
                         QVProperty& record, QVString& error);

// Whether the account is in the user's account list (host NTQACLST). 0 when it is; -9 with
// "SDKAM06" when it is not, or with the text of SDKAM08 followed by the failure's text when the
// list cannot be fetched.
int CheckOwnAccount(const QVString& account, QVString& error);
