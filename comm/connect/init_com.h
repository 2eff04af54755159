// InitCom's preparation of the calling thread's state: the caller's settings, the converter and
// the system properties, the crypto library's entries, the client information, then the host
// discovery, connection, field definitions and server clock.
//
// Parameters: the property-list text "key=value ;" of APPNAM, URL (bootstrap servers separated by
// ","), Language, InstallPath (ending in a folder separator), Version and Proxy; an absent key
// reads as empty, other keys are ignored.
//
// A second InitCom on a thread first releases the channel, converter and properties of the first.
// Failures: QVCM104 (a crypto entry missing), SDKM288 (a proxy whose port is not a number, with
// the port's text), the texts of host discovery and connection
// (QVCM001, QVCM102, QVCM103, the channel's, the connection test's), QVCM107 (field
// definitions), QVCM108 (server clock). Whatever the steps before a failure set stays in the
// state; the proxy password is kept only in its stored form (connect/proxy_password.h).
#pragma once

#include <cstdint>
#include <string>

#include "comm/state/thread_global_data.h"

namespace qvcom {

inline constexpr char kComKeyTextSetting[] = "ComKeyText";

// Runs the steps on the state; TException with the failure text. On return the caller registers
// the state as a main thread's.
void PrepareInitCom(ThreadGlobalData& state, void* cryptoModule, int32_t certificateLogin,
                    const std::string& parameters);

}  // namespace qvcom
