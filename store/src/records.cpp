// Ordinals 200 to 206: records (a map from field name to value), crossing as record text
// (fields in name order, name "=" escaped value, joined by " ;").
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &KeyedMaps::properties;

int32_t GetProperty(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return ExistingValueText<kMap>(key, text, length, errorText, RecordText);
}

int32_t SetProperty(const char* key, const char* text, int32_t, char* errorText) noexcept {
  return ReplaceValue<kMap>(key, errorText, [&] { return ReadRecordText(text); });
}

// A missing field is added with the empty value.
int32_t GetPropertyItem(const char* key, const char* name, char** text, uint32_t* length,
                        char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReadStripe(key, [&](auto& maps) {
      ReturnText(ItemOnAccess(ValueOnAccess<kMap>(maps, key), name), text, length);
    });
    return 0;
  });
}

int32_t SetPropertyItem(const char* key, const char* name, const char* value, int32_t,
                        char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    std::string copy(value);
    WriteStripe(key, [&](KeyedMaps& maps) { ValueOnAccess<kMap>(maps, key)[name].swap(copy); });
    return 0;
  });
}

}  // namespace

std::span<const OrdinalRow> RecordEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kGetProperty, EntryAddress(&GetProperty)},
      {gdm::kSetProperty, EntryAddress(&SetProperty)},
      {gdm::kGetPropertySize, EntryAddress(&CountValue<kMap>)},
      {gdm::kHasProperty, EntryAddress(&HasKey<kMap>)},
      {gdm::kGetPropertyItem, EntryAddress(&GetPropertyItem)},
      {gdm::kSetPropertyItem, EntryAddress(&SetPropertyItem)},
      {gdm::kDeleteProperty, EntryAddress(&DeleteKey<kMap>)},
  };
  return rows;
}

}  // namespace gdm_store
