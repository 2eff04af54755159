// The preparation and checks of the opening record of a draft to be issued, shared by the draft
// issue, the issue in settings form and the pledge with issue.
//
// On a copy of record 0 of the opening section (empty when absent): SEQNBR, TKTSEQ and RCVBNK
// emptied; the ticket type written when the options name one; ATHFLG "N"; a blank TRMFLG made
// "N"; then the checks, in this order and exact: NETFLG "E" or "A" ("SDKBL05"), TRMFLG "Y" or "N"
// when the options test it ("SDKBL06"), PAYBBK of 2 bytes after trimming blanks ("SDKBL12");
// then PAYACC := the untrimmed PAYBBK + PAYACC, BNKADR := the branch name of the untrimmed PAYBBK
// (when the options fill it), YURREF := YURREF of record 0 of NTGAGOPRX (when the options copy
// it), and the copy written back as record 0.
//
// False with the message id in error and the request untouched when a check fails. The branch
// name comes from the system parameter table NEWHOSTPARAM, whose store fault passes as
// TException. No state; any thread.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

struct OpeningInfoOptions {
  // TKTTYP written into the copy after the emptied fields; empty: TKTTYP is not touched.
  QVString ticketType;
  bool testTermFlag = true;
  bool fillBankAddress = true;
  bool copyPledgeReference = false;
};

bool PrepareOpeningInfo(QVIniPlus& request, const QVString& section,
                        const OpeningInfoOptions& options, QVString& error);
