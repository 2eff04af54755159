// Building blocks shared by the value families: the ordinal table rows each family hands to
// QvProcByOrdinal, the Has and Delete entries of any map, and the two ways to reach a stored
// value (without inserting, for the Get that opens a family; with insertion of an empty value,
// for every other operation).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gdm/gdm_ordinals.h"
#include "data_container.h"
#include "store_entry.h"

namespace gdm_store {

struct OrdinalRow {
  uint32_t ordinal;
  void* entry;
};

template <typename Fn>
void* EntryAddress(Fn* fn) {
  return reinterpret_cast<void*>(fn);
}

// The rows of each family, defined beside its entries.
std::span<const OrdinalRow> ContainerEntries();
std::span<const OrdinalRow> PluginEntries();
std::span<const OrdinalRow> TypedValueEntries();
std::span<const OrdinalRow> RecordEntries();
std::span<const OrdinalRow> StringListEntries();
std::span<const OrdinalRow> PropertyListEntries();
std::span<const OrdinalRow> TableEntries();
std::span<const OrdinalRow> IniEntries();
std::span<const OrdinalRow> IniPlusEntries();

// The value under key; raises the key-missing failure when it is absent.
template <auto Map>
auto& ExistingValue(DataContainer& container, const char* key) {
  auto& map = container.*Map;
  const auto found = map.find(key);
  if (found == map.end()) ThrowKeyMissing(key);
  return found->second;
}

// The value under key, inserted empty first when absent (creation on access).
template <auto Map>
auto& ValueOnAccess(DataContainer& container, const char* key) {
  return (container.*Map)[key];
}

template <auto Map>
gdm::Bool8 HasKey(const char* key) noexcept {
  return RunSilentEntry<gdm::Bool8>(0, [&](DataContainer& container) -> gdm::Bool8 {
    return (container.*Map).count(key) != 0 ? 1 : 0;
  });
}

template <auto Map>
void DeleteKey(const char* key) noexcept {
  RunSilentEntry<int32_t>(0, [&](DataContainer& container) {
    (container.*Map).erase(key);
    return 0;
  });
}

}  // namespace gdm_store
