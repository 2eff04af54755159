// Building blocks shared by the value families: the ordinal table rows each family hands to
// QvProcByOrdinal, the Has, Delete and whole-value Set entries of any map, and the two ways to
// reach a stored value (without inserting, for the Get that opens a family; with insertion of an
// empty value, for every other operation).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "gdm/gdm_ordinals.h"
#include "data_container.h"
#include "store_entry.h"
#include "qvplatform/ordinal_table.h"

namespace gdm_store {

using platform::OrdinalRow;

template <typename Fn>
void* EntryAddress(Fn* fn) {
  return platform::OrdinalEntry(fn);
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

// The value under key; raises the key-missing failure when it is absent. Maps is KeyedMaps or
// const KeyedMaps.
template <auto Map, typename Maps>
auto& ExistingValue(Maps& maps, const char* key) {
  auto& map = maps.*Map;
  const auto found = map.find(std::string_view(key));
  if (found == map.end()) ThrowKeyMissing(key);
  return found->second;
}

// The value under key, inserted empty first when absent (creation on access). On const maps
// (a read under the shared lock) an absent value raises MustCreate instead.
template <auto Map>
auto& ValueOnAccess(KeyedMaps& maps, const char* key) {
  return (maps.*Map)[key];
}
template <auto Map>
const auto& ValueOnAccess(const KeyedMaps& maps, const char* key) {
  const auto& map = maps.*Map;
  const auto found = map.find(std::string_view(key));
  if (found == map.end()) throw MustCreate{};
  return found->second;
}

// The same one level down: the field of a record, inserted empty when absent.
template <typename Map>
auto& ItemOnAccess(Map& map, const std::string& name) {
  return map[name];
}
template <typename Map>
const auto& ItemOnAccess(const Map& map, const std::string& name) {
  const auto found = map.find(name);
  if (found == map.end()) throw MustCreate{};
  return found->second;
}

template <auto Map>
gdm::Bool8 HasKey(const char* key) noexcept {
  return RunSilentEntry<gdm::Bool8>(0, [&] {
    return ReadStripe(key, [&](auto& maps) -> gdm::Bool8 {
      return (maps.*Map).count(std::string_view(key)) != 0 ? 1 : 0;
    });
  });
}

// The value leaves the map under the lock and is freed after it.
template <auto Map>
void DeleteKey(const char* key) noexcept {
  RunSilentEntry<int32_t>(0, [&] {
    auto removed = WriteStripe(key, [&](KeyedMaps& maps) {
      auto& map = maps.*Map;
      const auto found = map.find(std::string_view(key));
      return found != map.end() ? map.extract(found) : decltype(map.extract(found))();
    });
    return 0;
  });
}

// Puts value in place of target; what target held ends in value. A type without moves (the INI
// models) is copied in place.
template <typename T>
void PutInPlace(T& target, T& value) {
  if constexpr (std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>) {
    std::swap(target, value);
  } else {
    target = value;
  }
}

// Replaces the whole value under key by make()'s result, which is built before the lock is
// taken; the value it replaces is freed after the lock is released.
template <auto Map, typename Make>
int32_t ReplaceValue(const char* key, char* errorText, Make&& make) noexcept {
  return RunValueEntry(errorText, [&] {
    auto value = make();
    WriteStripe(key, [&](KeyedMaps& maps) { PutInPlace(ValueOnAccess<Map>(maps, key), value); });
    return 0;
  });
}

}  // namespace gdm_store
