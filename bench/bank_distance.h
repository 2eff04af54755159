// The two distances of the simulated bank in the real path's latency benchmarks, and how many
// requests each measures (fixed counts: the percentiles and the CPU time per request come from
// the same requests on both roads, the manager's and the bare exchanges').
//   loopback  the host answers at once; enough requests for a steady CPU time per request, which
//             does not depend on the distance
//   far       every answer waits kFarReplyDelay, as a bank tens of milliseconds away answers; a
//             request of two exchanges takes some 40 ms, so fewer requests
#pragma once

#include <chrono>

inline constexpr int kLoopbackRequests = 2000;
inline constexpr std::chrono::milliseconds kFarReplyDelay{20};
inline constexpr int kFarRequests = 300;
