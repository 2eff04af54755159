// Session variables: names that a DEFAULT_VALUE may give instead of a constant, standing for data
// of the logged-in user and company held in the global store and for the server's date and time
// ("QVSDK_LoginName", "QVSDK_Cert", "QVSDK_AUTY", "QVSDK_CURRENT_DATE", ...). Names are compared
// whole and case-sensitively; values are read afresh at every call.
#pragma once

#include "sdk/engine/engine_environment.h"
#include "framework/types/qv_string.h"

// True, and the variable's value in value, when name is a session variable; false, value
// untouched, otherwise.
bool ResolveSessionVariable(const EngineEnvironment& environment, const QVString& name,
                            QVString& value);
