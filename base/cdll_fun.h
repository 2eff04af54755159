// The bodies of the base module's exports (base_exports.cpp runs each through RunExport):
// InitModule (module start, init_module.cpp), Login and its roads (login_entry.cpp), GetSysInfo,
// SetAlive and Logout (session_calls.cpp). Arguments are the exports' own; results as
// base_module.h lists them. Exceptions pass to the export's guard.
#pragma once

#include <cstdint>
#include <string>

namespace base::CDllFun {

int InitModule(const char* input, char** output, int32_t* outputLength, char* message);

int Login(const char* input, char** output, int32_t* outputLength, char* message);
int DoLogin(const std::string& input, char* message);
int SilentLogin(const std::string& name, const std::string& password, const std::string& pin,
                char* message);
int ShowOnlineLoginDialog(char* message);
int ShowOfflineLoginDialog(char* message);
// 0 when pin equals the stored key PIN; else BAS0081 and -9.
int CheckReloginPin(const std::string& pin, char* message);

int GetSysInfo(const char* input, char** output, int32_t* outputLength, char* message);
int SetAlive(char* message);
int Logout(char* message);
// Logout with its own handlers, as the exports' bodies run it before their work: a failure is
// written into the message buffer and answered -9, never raised.
int LogoutCaught(char* message);

}  // namespace base::CDllFun
