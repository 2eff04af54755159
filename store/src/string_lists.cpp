// Ordinals 210 to 216: lists of strings. A list is written with its items joined by CR LF and
// read from items cut at " ;".
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &KeyedMaps::stringLists;

int32_t GetStringList(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  // Reading the whole list requires the key to exist; the item entries create an empty list
  // instead.
  return ExistingValueText<kMap>(key, text, length, errorText, LinesText);
}

int32_t SetStringList(const char* key, const char* text, int32_t, char* errorText) noexcept {
  // Items are cut before the lock is taken, and the list they replace is freed after it.
  return ReplaceValue<kMap>(key, errorText, [&] { return ReadItemsText(text); });
}

int32_t GetStringListItem(const char* key, int32_t index, char** text, uint32_t* length,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReadStripe(key, [&](auto& maps) {
      // The copy to the caller's buffer happens under the lock because the item is a reference
      // into the list. An absent key ends in the index failure, since the list just created for it
      // is empty.
      ReturnText(ElementAt(ValueOnAccess<kMap>(maps, key), index, IndexFailure(key, index)), text,
                 length);
    });
    return 0;
  });
}

// Index -1 appends; any other index must address an item.
int32_t SetStringListItem(const char* key, int32_t index, const char* text, int32_t,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    // Copied before locking, up to the first NUL; the length argument is ignored. After a
    // replacement this string holds the old item.
    std::string item(text);
    WriteStripe(key, [&](KeyedMaps& maps) {
      PutElement(ValueOnAccess<kMap>(maps, key), index, item, IndexFailure(key, index));
    });
    return 0;
  });
}

}  // namespace

// The rows are static, so the returned span stays valid after the call.
std::span<const OrdinalRow> StringListEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kGetStringList, EntryAddress(&GetStringList)},
      {gdm::kSetStringList, EntryAddress(&SetStringList)},
      {gdm::kHasStringList, EntryAddress(&HasKey<kMap>)},
      {gdm::kGetStringListSize, EntryAddress(&CountValue<kMap>)},
      {gdm::kGetStringListItem, EntryAddress(&GetStringListItem)},
      {gdm::kSetStringListItem, EntryAddress(&SetStringListItem)},
      {gdm::kDeleteStringList, EntryAddress(&DeleteKey<kMap>)},
  };
  return rows;
}

}  // namespace gdm_store
