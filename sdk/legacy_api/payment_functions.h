// The fixed-argument payment functions of the C interface (legacy_road.h gives their skeleton):
//   Payment             summary record (BUSCOD, BUSMOD or MODALS, ...) and detail table (one
//                       payment a line; a first line beginning "#" is a header) -> SubmitPayments;
//                       the per-payment results (map-table text) come back in a new buffer also
//                       when the submission fails, with the first result's sequence number and
//                       text in the message ("SDK0031")
//   DirectPayment       the detail text under BUSCOD N02031, only the result and the message
//   DirectGroupPayment  the same under BUSCOD N02041
//   GetPaymentInfo      criteria record -> the matching payments (map-table text)
//
// The direct forms report a submission whose results hold a failed payment (RTNFLG "F" or an
// error text; a part of a pair that the host refused) as failed: -1 with the first failure's
// sequence number and text, never as success.
#pragma once

inline constexpr char kDirectPaymentBusiness[] = "N02031";
inline constexpr char kDirectGroupPaymentBusiness[] = "N02041";

int PaymentImpl(const char* arguments, const char* details, char** result, int* length,
                char* message);
int DirectPaymentImpl(const char* details, int detailLength, char* message);
int DirectGroupPaymentImpl(const char* details, int detailLength, char* message);
int GetPaymentInfoImpl(const char* arguments, char** result, int* length, char* message);
