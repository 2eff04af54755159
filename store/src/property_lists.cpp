// Ordinals 220 to 228: lists of records, crossing as record list text (every record's text
// followed by CR LF).
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

// As a template argument this member pointer ties the shared entries, such as HasKey and
// CountValue, to the record lists.
constexpr auto kMap = &KeyedMaps::propertyLists;

// The record at index; raises the index failure when there is none.
template <typename Records>
auto& RecordAt(Records& records, const char* key, int32_t index) {
  // Index -1 fails here too; only PutElement treats it as an append.
  return ElementAt(records, index, IndexFailure(key, index));
}

int32_t GetPropertyList(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  // An absent key fails with the key-missing text here, whereas the item and field entries below
  // create an empty list for it.
  return ExistingValueText<kMap>(key, text, length, errorText, RecordListText);
}

int32_t SetPropertyList(const char* key, const char* text, int32_t, char* errorText) noexcept {
  // The text is parsed before the lock is taken, so a parse that throws leaves the stored list as
  // it was.
  return ReplaceValue<kMap>(key, errorText, [&] { return ReadRecordListText(text); });
}

int32_t GetPropertyListItem(const char* key, int32_t index, char** text, uint32_t* length,
                            char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReturnText(ReadStripe(key,
                          [&](auto& maps) {
                            // An absent key is created as an empty list first, so index 0 then
                            // fails with the index text ending in ",index=0", not with the
                            // key-missing text.
                            return RecordText(RecordAt(ValueOnAccess<kMap>(maps, key), key, index));
                          }),
               text, length);
    return 0;
  });
}

// Index -1 appends the record; any other index must address a record.
int32_t SetPropertyListItem(const char* key, int32_t index, const char* text, int32_t,
                            char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    // Declared outside WriteStripe so that a replaced record, swapped into it, is freed after the
    // lock is released.
    CodecRecord record = ReadRecordText(text);
    WriteStripe(key, [&](KeyedMaps& maps) {
      // With three records stored, index -1 adds the new one at index 3, while passing 3 itself
      // fails.
      PutElement(ValueOnAccess<kMap>(maps, key), index, record, IndexFailure(key, index));
    });
    return 0;
  });
}

// A missing field of an existing record is added with the empty value.
int32_t GetPropertyListField(const char* key, int32_t index, const char* name, char** text,
                             uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReadStripe(key, [&](auto& maps) {
      // The field is a reference into the map, so it must be copied out while the lock is held. On
      // const maps a missing field raises MustCreate before ReturnText runs, so no buffer is
      // allocated for that attempt.
      ReturnText(ItemOnAccess(RecordAt(ValueOnAccess<kMap>(maps, key), key, index), name), text,
                 length);
    });
    return 0;
  });
}

int32_t SetPropertyListField(const char* key, int32_t index, const char* name, const char* value,
                             int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    std::string copy(value);
    WriteStripe(key, [&](KeyedMaps& maps) {
      // Index -1 does not append here, because the record must exist; a missing field is inserted.
      // The swap leaves the old value in copy, freed after the lock.
      RecordAt(ValueOnAccess<kMap>(maps, key), key, index)[name].swap(copy);
    });
    return 0;
  });
}

}  // namespace

std::span<const OrdinalRow> PropertyListEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kGetPropertyList, EntryAddress(&GetPropertyList)},
      {gdm::kSetPropertyList, EntryAddress(&SetPropertyList)},
      {gdm::kHasPropertyList, EntryAddress(&HasKey<kMap>)},
      {gdm::kGetPropertyListSize, EntryAddress(&CountValue<kMap>)},
      {gdm::kGetPropertyListItem, EntryAddress(&GetPropertyListItem)},
      {gdm::kSetPropertyListItem, EntryAddress(&SetPropertyListItem)},
      {gdm::kGetPropertyListField, EntryAddress(&GetPropertyListField)},
      {gdm::kSetPropertyListField, EntryAddress(&SetPropertyListField)},
      {gdm::kDeletePropertyList, EntryAddress(&DeleteKey<kMap>)},
  };
  return rows;
}

}  // namespace gdm_store
