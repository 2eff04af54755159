// LoadFrequencyConfig: the loader of the process-wide TGlobalVar and of the call-frequency limits,
// run after every successful login. In order:
//   1. the finance formats (system parameter table FINANCEFMT) become a new DataProcessor;
//   2. while the calling thread's user is logged in online (status 1), the server clock is set
//      from QVCom's server time; when QVCom cannot give it: TException "SDK0134", and nothing
//      after this step changes;
//   3. the minimum intervals come from "CallFrequency.ini" in the SysData folder (Base64 text of
//      RC4 cipher text, decoded by TQVCrypt::DecodeRC4Base64 into INI text; section "QVSDK"),
//      or, when that file is missing or unreadable, from the section "QVSDK" of the system
//      parameter tables;
//   4. the notice parameters become the section "QVSDK-NOTICE" of the system parameter tables;
//   5. the signed transaction codes become the keys of the name=value lines of the encrypted
//      "SIGNEDPRID.TXT" in the SysProp folder (none when it cannot be read);
//   6. MIN_TIME_OPR, MIN_TIME_QRY and MIN_TIME_NTI (milliseconds; decimal, or hexadecimal after
//      "0x"; missing, empty or negative counts as 0) replace the three minimum intervals.
//
// A system parameter table that the store does not hold (a key-only login in an installation that
// has never logged in online) reads as an empty one.
//
// Runs during a login, when no request of the module runs; other failures of the store, the
// system parameter tables or the crypto binding pass as TException.
#pragma once

#include "sdk/hostcall/global_var.h"

inline constexpr char kCallFrequencyFileName[] = "CallFrequency.ini";
inline constexpr char kSignedCodesFileName[] = "SIGNEDPRID.TXT";

void LoadFrequencyConfig(TGlobalVar& global);
