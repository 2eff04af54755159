// Payment submission by business code and mode: the body behind the legacy function Payment and
// its direct forms. The summary's BUSCOD chooses the host transaction (NTOPRTRF for N02020) or
// the transaction pair (the NTOPR... transaction for the records without BRDNBR, the NTOPD...
// one for those with it); the business mode comes from BUSMOD or is looked up by MODALS; the
// records are checked and completed first and nothing is sent when one fails.
//
// Results: the host's NTOPRRTNZ records completed with YURREF, REQSTS and RTNFLG; failure records
// for every record of a part of a pair that the host refused while the other part went through;
// no reply records of a part that went through with more than 30 records (the host answers such
// packages asynchronously). Runs on the calling thread; no lock of its own.
#pragma once

#include <string>

#include "sdk/business/legacy/payment_records.h"

// More records than this in a submitted part: no reply records are returned for it.
inline constexpr size_t kPaymentResultThreshold = 30;
// The business mode of the direct business codes when the summary names none.
inline constexpr char kDirectPaymentMode[] = "00001";

// 0 on success; -3 with errorText ("SDK0071  ;" maximum, "SDK0072", "SDK0069") or with the
// check's error records in results when the batch is refused before anything is sent. Raises
// TException when the N02020 exchange fails or every part of a pair is refused.
int SubmitPayments(PayRecordList& results, std::string& errorText, PayRecordList records,
                   PayRecord summary);
// The N02020 package (NTOPRMODX {BUSMOD, RSV50Z "Y"}, NTOPRTRFX the records); 0 or -3.
int SubmitTransferPackage(const std::string& mode, PayRecordList& records, PayRecordList& results);
// The paired packages; 0 or -3.
int SubmitPaymentPackages(const std::string& rCode, const std::string& dCode,
                          const std::string& mode, PayRecordList& results, PayRecordList records);
// Appends each record, in order, to without (BRDNBR empty) or with.
void SplitRecordsByBRDNBR(const PayRecordList& records, PayRecordList& without,
                          PayRecordList& with);
