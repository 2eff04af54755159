// Per-request latency of a benchmark with manual timing: each iteration times its one request,
// hands the time to Google Benchmark and keeps it here; at the end the 50th and 99th percentiles
// become the counters p50_us and p99_us.
//
//   LatencySamples samples;
//   for (auto _ : state) {
//     const auto start = LatencySamples::Clock::now();
//     ...one request...
//     samples.Add(state, start);
//   }
//   samples.Report(state);
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

class LatencySamples {
 public:
  using Clock = std::chrono::steady_clock;

  void Add(benchmark::State& state, Clock::time_point start) {
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    seconds_.push_back(took.count());
  }

  void Report(benchmark::State& state) {
    if (seconds_.empty()) return;
    std::sort(seconds_.begin(), seconds_.end());
    state.counters["p50_us"] = Percentile(0.50) * 1e6;
    state.counters["p99_us"] = Percentile(0.99) * 1e6;
  }

 private:
  // The nearest-rank percentile of the sorted samples.
  double Percentile(double fraction) const {
    const size_t rank = static_cast<size_t>(fraction * static_cast<double>(seconds_.size()));
    return seconds_[std::min(rank, seconds_.size() - 1)];
  }

  std::vector<double> seconds_;
};
