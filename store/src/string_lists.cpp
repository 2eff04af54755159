// Ordinals 210 to 216: lists of strings. A list is written with its items joined by CR LF and
// read from items cut at " ;".
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &DataContainer::stringLists;

int32_t GetStringList(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(LinesText(ExistingValue<kMap>(container, key)), text, length);
    return 0;
  });
}

int32_t SetStringList(const char* key, const char* text, int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    StringRow items = ReadItemsText(text);
    ValueOnAccess<kMap>(container, key) = std::move(items);
    return 0;
  });
}

int32_t GetStringListSize(const char* key, int32_t* count, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    *count = CountOf(ValueOnAccess<kMap>(container, key));
    return 0;
  });
}

int32_t GetStringListItem(const char* key, int32_t index, char** text, uint32_t* length,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    const StringRow& items = ValueOnAccess<kMap>(container, key);
    if (!IsElementIndex(index, items.size())) {
      ThrowIndexOutOfRange(key, "index=" + std::to_string(index));
    }
    ReturnText(items[static_cast<size_t>(index)], text, length);
    return 0;
  });
}

// Index -1 appends; any other index must address an item.
int32_t SetStringListItem(const char* key, int32_t index, const char* text, int32_t,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    StringRow& items = ValueOnAccess<kMap>(container, key);
    if (index == -1) {
      items.emplace_back(text);
    } else if (IsElementIndex(index, items.size())) {
      items[static_cast<size_t>(index)] = text;
    } else {
      ThrowIndexOutOfRange(key, "index=" + std::to_string(index));
    }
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
