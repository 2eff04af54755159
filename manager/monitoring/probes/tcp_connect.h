// The reachability probe that needs no program: a TCP connection to a server's port, made and
// closed again at once. The system check falls back to it where no ping program can be started.
//
// The host is a name or a numeric address (every address it resolves to is tried, in the
// resolver's order); the port is decimal. The wait for each address is bounded by the time
// limit, and so is the whole probe apart from the name look-up.
//
// Threads: any thread; no state.
#pragma once

#include <chrono>
#include <string>

namespace probes {

inline constexpr std::chrono::milliseconds kTcpConnectLimit{4000};

// True when a connection was made; otherwise false with the reason in `reason` (never empty):
// the resolver's or the system's error text, or the time-out.
bool ConnectTcp(const std::string& host, const std::string& port, std::string& reason,
                std::chrono::milliseconds limit = kTcpConnectLimit);

}  // namespace probes
