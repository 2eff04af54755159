// Ordinals 350 to 361: multi-record INI values (TIniPlus) under keys. A value crosses as the text
// of TIniPlus::ToStream and gdm's reader; sections cross as record list text, records as record
// text. A section named by an operation is created empty when absent.
#include "gdm_ini_text.h"
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &KeyedMaps::iniPluses;

auto RecordFailure(const char* key, const char* section, int32_t index) {
  return [key, section, index] {
    ThrowIndexOutOfRange(key,
                         std::string("section=") + section + ",index=" + std::to_string(index));
  };
}

CodecRecord& RecordAt(TIniPlus::RecordList& records, const char* key, const char* section,
                      int32_t index) {
  return ElementAt(records, index, RecordFailure(key, section, index));
}

// Runs op on the records of section of the value under key. TIniPlus reaches a section only by
// inserting it when absent, so this runs under the exclusive lock.
template <typename Op>
auto WithSection(const char* key, const char* section, Op&& op) {
  return WriteStripe(key,
                     [&](KeyedMaps& maps) { return op(ValueOnAccess<kMap>(maps, key)[section]); });
}

int32_t GetIniPlus(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return ExistingValueText<kMap>(key, text, length, errorText,
                                 [](const TIniPlus& value) { return value.ToStream(); });
}

int32_t SetIniPlus(const char* key, const char* text, int32_t, char* errorText) noexcept {
  return ReplaceValue<kMap>(key, errorText, [&] {
    TIniPlus loaded;
    LoadGdmIniPlus(loaded, text);
    return loaded;
  });
}

int32_t GetIniPlusRecordCount(const char* key, const char* section, int32_t* count,
                              char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    *count =
        WithSection(key, section, [](TIniPlus::RecordList& records) { return CountOf(records); });
    return 0;
  });
}

int32_t GetIniPlusSection(const char* key, const char* section, char** text, uint32_t* length,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReturnText(WithSection(key, section,
                           [](TIniPlus::RecordList& records) { return RecordListText(records); }),
               text, length);
    return 0;
  });
}

int32_t SetIniPlusSection(const char* key, const char* section, const char* text, int32_t,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    CodecRecordList records = ReadRecordListText(text);
    WithSection(key, section, [&](TIniPlus::RecordList& stored) { stored.swap(records); });
    return 0;
  });
}

int32_t GetIniPlusRecord(const char* key, const char* section, int32_t index, char** text,
                         uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReturnText(WithSection(key, section,
                           [&](TIniPlus::RecordList& records) {
                             return RecordText(RecordAt(records, key, section, index));
                           }),
               text, length);
    return 0;
  });
}

// Index -1 appends the record; any other index must address a record.
int32_t SetIniPlusRecord(const char* key, const char* section, int32_t index, const char* text,
                         int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    CodecRecord record = ReadRecordText(text);
    WithSection(key, section, [&](TIniPlus::RecordList& records) {
      PutElement(records, index, record, RecordFailure(key, section, index));
    });
    return 0;
  });
}

// A missing field of an existing record is added with the empty value.
int32_t GetIniPlusField(const char* key, const char* section, int32_t index, const char* name,
                        char** text, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    WithSection(key, section, [&](TIniPlus::RecordList& records) {
      ReturnText(RecordAt(records, key, section, index)[name], text, length);
    });
    return 0;
  });
}

// Index -1 appends a record holding the one field; any other index must address a record.
int32_t SetIniPlusField(const char* key, const char* section, int32_t index, const char* name,
                        const char* value, int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    std::string copy(value);
    WithSection(key, section, [&](TIniPlus::RecordList& records) {
      if (index == -1) {
        records.push_back(CodecRecord{{name, std::move(copy)}});
      } else {
        RecordAt(records, key, section, index)[name].swap(copy);
      }
    });
    return 0;
  });
}

}  // namespace

std::span<const OrdinalRow> IniPlusEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kGetIniPlus, EntryAddress(&GetIniPlus)},
      {gdm::kSetIniPlus, EntryAddress(&SetIniPlus)},
      {gdm::kHasIniPlus, EntryAddress(&HasKey<kMap>)},
      {gdm::kGetIniPlusSectionCount, EntryAddress(&CountValue<kMap>)},
      {gdm::kGetIniPlusRecordCount, EntryAddress(&GetIniPlusRecordCount)},
      {gdm::kGetIniPlusSection, EntryAddress(&GetIniPlusSection)},
      {gdm::kSetIniPlusSection, EntryAddress(&SetIniPlusSection)},
      {gdm::kGetIniPlusRecord, EntryAddress(&GetIniPlusRecord)},
      {gdm::kSetIniPlusRecord, EntryAddress(&SetIniPlusRecord)},
      {gdm::kGetIniPlusField, EntryAddress(&GetIniPlusField)},
      {gdm::kSetIniPlusField, EntryAddress(&SetIniPlusField)},
      {gdm::kDeleteIniPlus, EntryAddress(&DeleteKey<kMap>)},
  };
  return rows;
}

}  // namespace gdm_store
