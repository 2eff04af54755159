// The host's frame layer: it unwraps a request frame (decrypts, expands), assembles sub-package
// transfers (4200-4202), serves announced replies in pieces (4203), runs the transaction of the
// packet and wraps its reply (compressed when longer than 20000 bytes and shorter so, encrypted
// once the handshake has set the key), injecting the state's faults.
#pragma once

#include <string>

#include "hostsim/session/host_state.h"

namespace hostsim {

// The reply frame of one posted frame; the caller holds the state's mutex.
std::string ServeFrame(const std::string& frame, HostState& state);

}  // namespace hostsim
