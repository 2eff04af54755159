// The waiting room's order when the room is full, as it runs under the room's lock: each new
// connection into a room of N waiting connections (one slow request an address) is added, the one
// to give way is found and it leaves. Against the least a park costs the room anyway: its own set
// of deadlines, one insert and one erase of the first.
//
//   room_order/ref/park/<N>       the room's set of deadlines alone
//   room_order/service/park/<N>   RoomEvictionOrder: Add, Next, Remove
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "manager/core/service/room_eviction_order.h"

namespace {

using Clock = RoomEvictionOrder::Clock;
using Sent = ServiceConnection::Sent;
using namespace std::chrono_literals;

std::string AddressOf(size_t i) {
  return "10." + std::to_string(i >> 16 & 255) + "." + std::to_string(i >> 8 & 255) + "." +
         std::to_string(i & 255);
}

void DeadlineSet(benchmark::State& state) {
  const auto waiting = static_cast<int>(state.range(0));
  Clock::time_point now = Clock::now();
  std::set<std::pair<Clock::time_point, int>> deadlines;
  for (int socket = 0; socket < waiting; ++socket) deadlines.emplace(now + 30s, socket);
  int next_socket = waiting;
  for (auto _ : state) {
    now += 1ms;
    deadlines.emplace(now + 30s, next_socket++);
    deadlines.erase(deadlines.begin());
  }
  state.counters["waiting"] = static_cast<double>(deadlines.size());
}

void FullRoom(benchmark::State& state) {
  const auto waiting = static_cast<size_t>(state.range(0));
  // Twice as many addresses as places: a newcomer's address may already hold one.
  std::vector<std::string> addresses;
  for (size_t i = 0; i < 2 * waiting; ++i) addresses.push_back(AddressOf(i));
  Clock::time_point now = Clock::now();
  RoomEvictionOrder order;
  for (size_t i = 0; i < waiting; ++i) {
    const auto last_byte = now - std::chrono::milliseconds(i % 1'000);
    order.Add(static_cast<int>(i),
              {true,
               addresses[i],
               {Sent::kRequest, 1.0 + i % 30, last_byte, last_byte - 1s, last_byte - 1s}});
  }
  size_t next = waiting;
  for (auto _ : state) {
    now += 1ms;  // the slow requests' moments pass as the room turns over
    order.Add(static_cast<int>(next),
              {true, addresses[next % addresses.size()], {Sent::kNothing, 0, {}, {}, now}});
    order.Remove(order.Next());
    ++next;
  }
  state.counters["waiting"] = static_cast<double>(order.Count());
}

}  // namespace

BENCHMARK(DeadlineSet)->Name("room_order/ref/park")->Arg(10'000)->Arg(100'000);
BENCHMARK(FullRoom)->Name("room_order/service/park")->Arg(10'000)->Arg(100'000);

BENCHMARK_MAIN();
