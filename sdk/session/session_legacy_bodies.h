// The session functions as the XML requests (data types "0" and "1") and the system manager reach
// them through CallLegacyFunction: Login, Logout, GetSysInfo, SetAlive, SetConfig (type from the
// record's CFGTYP) and VerifySignature (SRCDAT and the whole record).
//
// Login with LGNTYP "-2" is refused on this road (-9 and kAttachRefusedText): it joins the
// calling thread to any named user's login without a credential, which only the application
// itself, through the C export, may ask for.
#pragma once

inline constexpr char kAttachRefusedText[] =
    "[QVSDK]Login with LGNTYP -2 (joining another thread's login) is served only through the C "
    "interface.";

// Installs the bodies above into the legacy function table (SetLegacyBody).
void InstallSessionLegacyBodies();
