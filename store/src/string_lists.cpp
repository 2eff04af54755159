// Ordinals 210 to 216: lists of strings. A list is written with its items joined by CR LF and
// read from items cut at " ;".
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &KeyedMaps::stringLists;

int32_t GetStringList(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReturnText(
        ReadStripe(key, [&](auto& maps) { return LinesText(ExistingValue<kMap>(maps, key)); }),
        text, length);
    return 0;
  });
}

int32_t SetStringList(const char* key, const char* text, int32_t, char* errorText) noexcept {
  return ReplaceValue<kMap>(key, errorText, [&] { return ReadItemsText(text); });
}

int32_t GetStringListSize(const char* key, int32_t* count, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    *count = ReadStripe(key, [&](auto& maps) { return CountOf(ValueOnAccess<kMap>(maps, key)); });
    return 0;
  });
}

// The item at index; raises the index failure when there is none.
template <typename Items>
auto& ItemAt(Items& items, const char* key, int32_t index) {
  if (!IsElementIndex(index, items.size())) {
    ThrowIndexOutOfRange(key, "index=" + std::to_string(index));
  }
  return items[static_cast<size_t>(index)];
}

int32_t GetStringListItem(const char* key, int32_t index, char** text, uint32_t* length,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReadStripe(key, [&](auto& maps) {
      ReturnText(ItemAt(ValueOnAccess<kMap>(maps, key), key, index), text, length);
    });
    return 0;
  });
}

// Index -1 appends; any other index must address an item.
int32_t SetStringListItem(const char* key, int32_t index, const char* text, int32_t,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    std::string item(text);
    WriteStripe(key, [&](KeyedMaps& maps) {
      StringRow& items = ValueOnAccess<kMap>(maps, key);
      if (index == -1) {
        items.push_back(std::move(item));
      } else {
        ItemAt(items, key, index).swap(item);
      }
    });
    return 0;
  });
}

}  // namespace

std::span<const OrdinalRow> StringListEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kGetStringList, EntryAddress(&GetStringList)},
      {gdm::kSetStringList, EntryAddress(&SetStringList)},
      {gdm::kHasStringList, EntryAddress(&HasKey<kMap>)},
      {gdm::kGetStringListSize, EntryAddress(&GetStringListSize)},
      {gdm::kGetStringListItem, EntryAddress(&GetStringListItem)},
      {gdm::kSetStringListItem, EntryAddress(&SetStringListItem)},
      {gdm::kDeleteStringList, EntryAddress(&DeleteKey<kMap>)},
  };
  return rows;
}

}  // namespace gdm_store
