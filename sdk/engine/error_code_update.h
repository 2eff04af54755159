// The login's update of the error-code catalogue QVSdkErrorCode.ini (SysData folder, enciphered):
// the catalogue is loaded into ErrorCatalogue, the bank is asked through the definition-driven
// request DCGETMSG for the texts changed since UPDATE_INFO (from 20000101 000000 without a
// catalogue), the texts are merged by language (CHASET "437" ENGLISH, "936" CHINESE, other
// values ignored) and the catalogue is saved with the server's date and time of this update.
//
// Host texts cannot change the catalogue's structure: line breaks are stored as the markers and
// a record whose text holds " ;", or whose id is not a plain key, is left out and logged. An
// unreadable catalogue file is treated as absent (logged), so that it is rebuilt. The file is
// rewritten atomically.
//
// False with the text: the flow's own error, or "Save QVSdkErrorCode.ini failed!". A TException of
// the flow's output side passes on.
// Threads: the login's thread, while no request runs.
#pragma once

#include <string>

#include "sdk/engine/engine_environment.h"

inline constexpr char kErrorCodeFile[] = "QVSdkErrorCode.ini";

bool UpdateErrorCodes(const EngineEnvironment& environment, std::string& error);
