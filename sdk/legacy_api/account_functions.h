// The fixed-argument account functions of the C interface (legacy_road.h gives their skeleton):
//   GetAccInfoA   argument record (BBKNBR, or the branch name C_BBKNBR; ACCNBR) -> the account's
//                 record, cut to the finance format ACCINFO, in a new buffer
//   GetAccInfo    branch name and account -> GetAccInfoA's record copied into the caller's array
//   GetTransInfoA argument record (BBKNBR or C_BBKNBR, ACCNBR, BGNDAT, ENDDAT) -> the history
//                 without today's transactions, each with its supplement, as table text
//   GetTransInfo  its four texts -> GetTransInfoA
//   ListMode      BUSCOD -> the user's authorised modes of it (OPRSTP "BUSOPR"): BUSMOD, MODALS
//   ListAccount   BUSCOD "N01010" or none: every account; another: the accounts that may pay
//                 under BUSCOD and BUSMOD; cut to the finance format ACCLIST (caller's array)
//   ListAccountA  the same into a new buffer (reached by name only)
#pragma once

int GetAccInfoAImpl(const char* arguments, char** result, int* length, char* message);
int GetAccInfoImpl(const char* branchName, const char* account, char* array, int* length,
                   char* message);
int GetTransInfoAImpl(const char* arguments, char** result, int* length, char* message);
int GetTransInfoImpl(const char* branchName, const char* account, const char* beginDate,
                     const char* endDate, char** result, int* length, char* message);
int ListModeImpl(const char* arguments, char* array, int* length, char* message);
int ListAccountImpl(const char* arguments, char* array, int* length, char* message);
int ListAccountAImpl(const char* arguments, char** result, int* length, char* message);
