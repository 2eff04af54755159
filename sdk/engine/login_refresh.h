// The engine's refresh at a login (not run for LGNTYP "2"): every cache is emptied, the bank's
// listed files are renewed (UpdateProfile), the file tables and field definitions are loaded
// again, and the error-code catalogue is updated. A failed renewal fails the login with its
// text; a failed catalogue update, even one raising TException, is logged as
// "更新错误代码失败：" and the text, and the login goes on. A TException of the list or field
// definition loads passes on.
// Threads: the login's thread, while no request runs.
#pragma once

#include <string>

#include "sdk/engine/engine_environment.h"

// The definition cache, the field definitions, both file tables and the catalogue.
void ClearFlowCaches();

bool RefreshProfilesAtLogin(const EngineEnvironment& environment, std::string& error);
