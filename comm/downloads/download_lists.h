// The two download exports on the calling thread's state.
//
// PrepareDownloadList: brings the property files up to date from the server's list
// "collectFile\FilesToBeDownloaded.txt" against the local "SysData\FilesToBeDownloaded.txt"
// (PropDownload::Run), writes the local list back (QVCM130), reloads the system properties
// (QVCM131, the tables cleared) and the dictionary, takes the signed transactions from section
// SIGNEDPRID of sysparam.ini, and loads the server's "ToBeDownload.txt" and the local
// "SysData\ToBeDownload.txt" (made empty when missing; QVCM132 when it can be neither read nor
// made) into the state.
//
// ReadSvrFiles: the names separated by " ;". Every name needs a server version (QVCM135) and a
// safe name (QVCM196), both checked before anything is fetched; names whose server version
// differs from the local one are fetched and stored (QVCM136), their local versions advanced and
// the local list written (QVCM137); then every file is read from "SysProp\" (its "/" as "\")
// through the system properties' reader of encrypted files (QVCM138), up to its first zero byte.
//
// Failures are TException with those texts or the texts of the server calls and PropDownload.
#pragma once

#include <string>
#include <vector>

#include "comm/state/thread_global_data.h"
#include "qvplatform/file_system.h"

namespace qvcom {

void PrepareDownloadList(ThreadGlobalData& state,
                         platform::FileSystem& files = platform::DefaultFileSystem());

// The contents in the order of the names. TException QVCM197 for an empty names text.
std::vector<std::string> ReadSvrFiles(ThreadGlobalData& state, const std::string& names,
                                      platform::FileSystem& files = platform::DefaultFileSystem());

}  // namespace qvcom
