// InitCom's preparation of the calling thread's state: the caller's settings, the converter and
// the system properties, the crypto library's entries, the client information, then the host
// discovery, connection, field definitions and server clock.
//
// Parameters: the property-list text "key=value ;" of APPNAM, URL (bootstrap servers separated by
// ","), Language, InstallPath (ending in a folder separator), Version and Proxy; an absent key
// reads as empty, other keys are ignored.
//
// This build stops after the client information: an empty bootstrap list fails with QVCM001 as it
// always does, and any other with QVCM190, because host discovery and the channel are not part of
// it yet. Whatever the steps before a failure set stays in the state.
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
