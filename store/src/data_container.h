// DataContainer: the fourteen independent keyed maps of the store, one container per thread that
// registers with a container of its own, shared by every thread attached to it.
//
// Keys are the caller's bytes, compared as unsigned bytes, a prefix first (the order of
// std::less<std::string>; the maps look keys up without copying them). The maps hold copies;
// nothing a caller passes is kept and nothing returned points in.
//
// Threads: several threads reach one container. Every operation works on one key, so the
// container is cut into stripes by a hash of the key: each stripe holds the fourteen maps of its
// keys and a reader-writer lock (StripeLock) that guards them. Reads share the lock, writes hold
// it alone; writers on keys of different stripes never meet, nor do readers. No lock is held while
// the store calls out of the library (plug-ins). Containers are owned by the thread registry and
// live until the library is unloaded.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/container_codec.h"

namespace gdm_store {

template <typename Value>
using KeyedMap = std::map<std::string, Value, std::less<>>;

using StringRow = std::vector<std::string>;

struct KeyedMaps {
  KeyedMap<char> bools;
  KeyedMap<int32_t> ints;
  KeyedMap<int32_t> longs;
  KeyedMap<uint32_t> ulongs;
  KeyedMap<double> doubles;
  KeyedMap<std::string> strings;
  KeyedMap<uint64_t> handles;
  KeyedMap<CodecRecord> properties;
  KeyedMap<StringRow> stringLists;
  KeyedMap<CodecRecordList> propertyLists;
  KeyedMap<std::vector<StringRow>> tables;
  // Kept for the layout of the design; no operation touches it (ordinals 240 to 247 are stubs).
  KeyedMap<KeyedMap<CodecRecord>> reserved;
  KeyedMap<TIni> inis;
  KeyedMap<TIniPlus> iniPluses;
};

// A reader-writer lock whose readers do not meet: each thread counts itself in on one of
// kReaderSlots counters (a cache line each, picked per thread), so that readers on different
// slots never write a shared line. A writer takes the writers' mutex, raises its flag and waits
// until every slot is empty; a reader that finds the flag raised steps back and waits on the
// writers' mutex. The flag and the counters are sequentially consistent, so that a reader and a
// writer that start together always see each other. Never taken twice by one thread.
class StripeLock {
 public:
  static constexpr size_t kReaderSlots = 8;

  void lock_shared();
  void unlock_shared();
  void lock();
  void unlock();

 private:
  struct alignas(64) Slot {
    std::atomic<uint32_t> readers{0};
  };

  std::array<Slot, kReaderSlots> slots_;
  alignas(64) std::atomic<bool> writing_{false};
  std::mutex writers_;
};

// One stripe on a cache line of its own, so that threads on different stripes share no line.
struct alignas(64) Stripe : KeyedMaps {
  StripeLock lock;
};

struct DataContainer {
  static constexpr size_t kStripeCount = 16;

  Stripe& StripeOf(std::string_view key) {
    return stripes[std::hash<std::string_view>{}(key) % kStripeCount];
  }

  std::array<Stripe, kStripeCount> stripes;
};

}  // namespace gdm_store
