// gdm: string reads and writes through the store's ordinal entries, by one thread (the
// reference), by eight threads each on a container of its own, and by eight threads attached to
// one container. Every benchmark iteration is one batch of kBatch calls shared out among the
// team's threads and timed by the wall clock, so the ratio of a team of eight to the reference is
// the inverse of its speed-up. The counter cpu_ns_per_call gives the processor time per call over
// all threads, which shows the cost of contention on a busy machine too.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gdm/gdm_ordinals.h"
#include "qvplatform/installation.h"
#include "qvplatform/modules.h"

namespace {

constexpr int kKeys = 64;
constexpr int kBatch = 64000;
constexpr size_t kValueSize = 100;

struct Store {
  gdm::InitDataContainerFn init;
  gdm::AttachDataContainerFn attach;
  gdm::GetStringFn getString;
  gdm::SetStringFn setString;
  gdm::FreeStoreBufferFn freeBuffer;
  std::vector<std::string> keys;
  std::string value = std::string(kValueSize, 'v');
};

template <typename Fn>
Fn Entry(platform::ModuleHandle module, uint32_t ordinal) {
  void* entry = platform::BindByOrdinal(module, ordinal);
  if (entry == nullptr) throw std::runtime_error("gdm lacks ordinal " + std::to_string(ordinal));
  return reinterpret_cast<Fn>(entry);
}

// The build folder is the installation (its Bin/ holds libgdm.so). Loading gdm registers the
// loading thread (this one), whose container the shared team uses.
Store& TheStore() {
  static Store store = [] {
    platform::SetInstallPathForTesting(QV_BUILD_ROOT "/");
    platform::ModuleHandle module = platform::LoadModule("gdm.dll");
    if (module == nullptr) throw std::runtime_error(platform::LastModuleError().text);
    Store s{Entry<gdm::InitDataContainerFn>(module, gdm::kInitDataContainer),
            Entry<gdm::AttachDataContainerFn>(module, gdm::kAttachDataContainer),
            Entry<gdm::GetStringFn>(module, gdm::kGetString),
            Entry<gdm::SetStringFn>(module, gdm::kSetString),
            Entry<gdm::FreeStoreBufferFn>(module, gdm::kFreeStoreBuffer),
            {}};
    for (int i = 0; i < kKeys; ++i) s.keys.push_back("BENCH:KEY:" + std::to_string(i));
    return s;
  }();
  return store;
}

void FillKeys(Store& store) {
  char error[gdm::kErrorTextSize];
  for (const std::string& key : store.keys) {
    store.setString(key.c_str(), store.value.data(), static_cast<int32_t>(kValueSize), error);
  }
}

void ReadKeys(Store& store, int first, int count) {
  char error[gdm::kErrorTextSize];
  for (int i = 0; i < count; ++i) {
    char* text = nullptr;
    uint32_t length = 0;
    if (store.getString(store.keys[(first + i) % kKeys].c_str(), &text, &length, error) != 0) {
      throw std::runtime_error(error);
    }
    benchmark::DoNotOptimize(text);
    store.freeBuffer(text);
  }
}

void WriteKeys(Store& store, int first, int count) {
  char error[gdm::kErrorTextSize];
  for (int i = 0; i < count; ++i) {
    if (store.setString(store.keys[(first + i) % kKeys].c_str(), store.value.data(),
                        static_cast<int32_t>(kValueSize), error) != 0) {
      throw std::runtime_error(error);
    }
  }
}

double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Worker threads that set themselves up once (each registers or attaches) and then run one batch
// of work per Run, all at once.
class Team {
 public:
  Team(int size, const std::function<void()>& setUp) : size_(size) {
    for (int i = 0; i < size; ++i) {
      threads_.emplace_back([this, i, setUp] {
        setUp();
        Serve(i);
      });
    }
  }
  ~Team() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  // The processor seconds the team's threads spent in batches so far.
  double cpuSeconds() {
    std::lock_guard<std::mutex> lock(mutex_);
    return cpuSeconds_;
  }

  // Runs work(first, count) on every thread, the batch split evenly; the wall seconds it took.
  double Run(std::function<void(int first, int count)> work) {
    std::unique_lock<std::mutex> lock(mutex_);
    work_ = std::move(work);
    pending_ = size_;
    const auto started = std::chrono::steady_clock::now();
    ++round_;
    start_.notify_all();
    done_.wait(lock, [this] { return pending_ == 0; });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

 private:
  void Serve(int index) {
    uint64_t seen = 0;
    for (;;) {
      std::function<void(int, int)> work;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        start_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        work = work_;
      }
      const double cpuBefore = ThreadCpuSeconds();
      work(index * 7, kBatch / size_);
      const double cpu = ThreadCpuSeconds() - cpuBefore;
      std::lock_guard<std::mutex> lock(mutex_);
      cpuSeconds_ += cpu;
      if (--pending_ == 0) done_.notify_one();
    }
  }

  const int size_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::function<void(int, int)> work_;
  uint64_t round_ = 0;
  double cpuSeconds_ = 0;
  int pending_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

enum class Layout { kOwn, kShared };

Team& TeamOf(int size, Layout layout) {
  static std::unique_ptr<Team> teams[2][9];
  std::unique_ptr<Team>& team = teams[layout == Layout::kShared ? 1 : 0][size];
  if (!team) {
    Store& store = TheStore();
    if (layout == Layout::kShared) {
      FillKeys(store);  // the loading thread's container
      const auto owner = static_cast<gdm::ThreadId>(::getpid());
      team = std::make_unique<Team>(size, [&store, owner] { store.attach(owner); });
    } else {
      team = std::make_unique<Team>(size, [&store] {
        store.init();
        FillKeys(store);
      });
    }
  }
  return *team;
}

void RunBatches(benchmark::State& state, int size, Layout layout, void (*work)(Store&, int, int)) {
  Team& team = TeamOf(size, layout);
  Store& store = TheStore();
  const double cpuBefore = team.cpuSeconds();
  for (auto _ : state) {
    state.SetIterationTime(
        team.Run([&store, work](int first, int count) { work(store, first, count); }));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  // Processor time per call over all threads: what contention costs, whatever else the machine
  // runs meanwhile.
  state.counters["cpu_ns_per_call"] =
      (team.cpuSeconds() - cpuBefore) * 1e9 / static_cast<double>(state.iterations() * kBatch);
}

void Register(const char* name, int size, Layout layout, void (*work)(Store&, int, int)) {
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    RunBatches(state, size, layout, work);
  })->UseManualTime();
}

const bool g_registered = [] {
  Register("gdm/ref/read", 1, Layout::kOwn, ReadKeys);
  Register("gdm/own8/read", 8, Layout::kOwn, ReadKeys);
  Register("gdm/shared8/read", 8, Layout::kShared, ReadKeys);
  Register("gdm/ref/write", 1, Layout::kOwn, WriteKeys);
  Register("gdm/own8/write", 8, Layout::kOwn, WriteKeys);
  Register("gdm/shared8/write", 8, Layout::kShared, WriteKeys);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
