// The server transactions of the calling thread's channel: no request protection, a fixed code, a
// few fields each way.
//
//   member               code  request                      reply (after return code, message)
//   TestCom              4205  string: data, towards host   none
//   GetSvrDateTime       4240  none                         64-bit server clock, milliseconds
//   GetSvrDateTimeParts  4105  none                         six 32-bit values, year to second
//   GetSvrProperties     4104  string: name, towards host   32-bit count, count pairs of strings
//                                                           (key, value) from the host
//   GetSvrFile           4106  string: file name            32-bit length, that many bytes
//   GetServerPublickey   4241  none                         string: the key, from the host
//   GetSvrFiles          2306  string: names joined by " ;" per name: 32-bit length, bytes
//
// Every member but the two clocks throws TException: the member's "no channel" text, the
// channel's TIoException as it is, the member's invalid-reply text when the reply fails its
// check, or the host's message for a non-zero return code. The clocks answer false instead.
//
// The clock offset of the state (server clock minus local clock, local_clock.h) is set by
// GetSvrDateTime when it asks the host and by GetSvrDateTimeParts whenever its date is valid;
// GetSvrDateTime answers from the local clock while the offset is not 0.
//
// Runs on the calling thread's state (the caller holds its lock); the channel guards itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/state/thread_global_data.h"

namespace qvcom {

// The 8 bytes of "通讯测试" in code page 936: the data of the connection test.
std::string ConnectionTestData();

void TestCom(ThreadGlobalData& state, std::string_view data);

bool GetSvrDateTime(ThreadGlobalData& state, int64_t* serverTime);

// Year, month, day, hour, minute, second.
using DateTimeParts = std::array<int32_t, 6>;
// The parts are set whenever the host answered; true only for a valid date.
bool GetSvrDateTimeParts(ThreadGlobalData& state, std::optional<DateTimeParts>* parts);

// Every pair as key "=" value CR LF, in reply order.
std::string GetSvrProperties(ThreadGlobalData& state, const std::string& name);

// The file's bytes; with `convert` the name is converted towards the host and, when the thread's
// converter works in traditional Chinese, the content from the host.
std::string GetSvrFile(ThreadGlobalData& state, const std::string& fileName, bool convert);

// The contents of the files, in the order of the names.
std::vector<std::string> GetSvrFiles(ThreadGlobalData& state, const std::vector<std::string>& names,
                                     bool convert);

std::string GetServerPublickey(ThreadGlobalData& state);

}  // namespace qvcom
