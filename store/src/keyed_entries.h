// Building blocks shared by the value families: the ordinal table rows each family hands to
// QvProcByOrdinal, the Has, Delete, Count and whole-value Get and Set entries of any map, the two
// ways to reach a stored value (without inserting, for the Get that opens a family; with
// insertion of an empty value, for every other operation), and the element access by index of
// the list-shaped values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "data_container.h"
#include "gdm/gdm_ordinals.h"
#include "qvplatform/ordinal_table.h"
#include "store_entry.h"
#include "value_texts.h"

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

// Hands out the text that write(value) makes of the value under key, which must exist; read
// under the shared lock.
template <auto Map, typename Write>
int32_t ExistingValueText(const char* key, char** text, uint32_t* length, char* errorText,
                          Write&& write) noexcept {
  return RunValueEntry(errorText, [&] {
    ReturnText(ReadStripe(key, [&](auto& maps) { return write(ExistingValue<Map>(maps, key)); }),
               text, length);
    return 0;
  });
}

// The number of elements of the value under key (an absent key is created empty).
template <auto Map>
int32_t CountValue(const char* key, int32_t* count, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    *count = ReadStripe(key, [&](auto& maps) { return CountOf(ValueOnAccess<Map>(maps, key)); });
    return 0;
  });
}

// The element at index of a list; when there is none, fail() raises the index failure naming the
// place (it is called only then, so the place text is built only for a failure).
template <typename List, typename Fail>
auto& ElementAt(List& list, int32_t index, Fail&& fail) {
  if (!IsElementIndex(index, list.size())) fail();
  return list[static_cast<size_t>(index)];
}

// The index failure of a list addressed by index alone ("index=5").
inline auto IndexFailure(const char* key, int32_t index) {
  return [key, index] { ThrowIndexOutOfRange(key, "index=" + std::to_string(index)); };
}

// Index -1 appends element to the list; any other index must address an element, which element
// replaces (element then holds what was there, to be freed after the lock).
template <typename List, typename Element, typename Fail>
void PutElement(List& list, int32_t index, Element& element, Fail&& fail) {
  if (index == -1) {
    list.push_back(std::move(element));
  } else {
    ElementAt(list, index, fail).swap(element);
  }
}

}  // namespace gdm_store
