// The fixed-argument functions as XML requests (data types "0" and "1") and the managers reach
// them through CallLegacyFunction: each row of the legacy function table gets the body of its
// function, with the record text as arguments (and the table text as details where the function
// takes them). GetAccInfo, GetTransInfo and ListAccount answer through their module-owned forms
// (GetAccInfoA, GetTransInfoA, ListAccountA).
#pragma once

// Installs the bodies into the legacy function table (SetLegacyBody).
void InstallLegacyApiBodies();
