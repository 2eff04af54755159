// The host's side of the handshake: 4220 (signed server random and the certificate chain) and
// 4221 (pre-master secret, key proof), registered into a host's transactions.
#pragma once

#include "hostsim/session/host_state.h"

namespace hostsim {

void RegisterHandshake(HostState& state);

}  // namespace hostsim
