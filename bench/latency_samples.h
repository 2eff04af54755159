// Per-request latency of a benchmark with manual timing: each iteration times its one request,
// hands the time to Google Benchmark and keeps it here; at the end the 50th and 99th percentiles
// become the counters p50_us and p99_us. Beside them cpu_us: the CPU time of the whole process
// (user + system, getrusage) from the samples' start to the report, per request: every thread
// counts, the benchmark's client thread and the simulated host's included.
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
#include <sys/resource.h>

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
    const double cpu = ProcessCpuSeconds() - cpu_start_;
    std::sort(seconds_.begin(), seconds_.end());
    state.counters["p50_us"] = Percentile(0.50) * 1e6;
    state.counters["p99_us"] = Percentile(0.99) * 1e6;
    state.counters["cpu_us"] = cpu / static_cast<double>(seconds_.size()) * 1e6;
  }

 private:
  // The nearest-rank percentile of the sorted samples.
  double Percentile(double fraction) const {
    const size_t rank = static_cast<size_t>(fraction * static_cast<double>(seconds_.size()));
    return seconds_[std::min(rank, seconds_.size() - 1)];
  }

  static double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
      return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }

  const double cpu_start_ = ProcessCpuSeconds();
  std::vector<double> seconds_;
};
