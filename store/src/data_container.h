// DataContainer: the fourteen independent keyed maps of the store, one container per thread that
// registers with a container of its own, shared by every thread attached to it.
//
// Keys are the caller's bytes, compared by std::less<std::string> (unsigned bytes, a prefix
// first). The maps hold copies; nothing a caller passes is kept and nothing returned points in.
//
// Threads: several threads reach one container, so every access goes through Lock(); the lock is
// never held while the store calls out of the library (plug-ins). Containers are owned by the
// thread registry and live until the library is unloaded.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/container_codec.h"

namespace gdm_store {

template <typename Value>
using KeyedMap = std::map<std::string, Value>;

using StringRow = std::vector<std::string>;

struct DataContainer {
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

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex); }

  std::mutex mutex;
};

}  // namespace gdm_store
