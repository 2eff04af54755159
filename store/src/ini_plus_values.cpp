// Ordinals 350 to 361: multi-record INI values (TIniPlus) under keys. A value crosses as the text
// of TIniPlus::ToStream and gdm's reader; sections cross as record list text, records as record
// text. A section named by an operation is created empty when absent.
#include "gdm_ini_text.h"
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &DataContainer::iniPluses;

CodecRecord& RecordAt(TIniPlus::RecordList& records, const char* key, const char* section,
                      int32_t index) {
  if (!IsElementIndex(index, records.size())) {
    ThrowIndexOutOfRange(key, std::string("section=") + section + ",index=" + std::to_string(index));
  }
  return records[static_cast<size_t>(index)];
}

int32_t GetIniPlus(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(ExistingValue<kMap>(container, key).ToStream(), text, length);
    return 0;
  });
}

int32_t SetIniPlus(const char* key, const char* text, int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    TIniPlus loaded;
    LoadGdmIniPlus(loaded, text);
    ValueOnAccess<kMap>(container, key) = std::move(loaded);
    return 0;
  });
}

int32_t GetIniPlusSectionCount(const char* key, int32_t* count, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    *count = CountOf(ValueOnAccess<kMap>(container, key));
    return 0;
  });
}

int32_t GetIniPlusRecordCount(const char* key, const char* section, int32_t* count,
                              char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    *count = CountOf(ValueOnAccess<kMap>(container, key)[section]);
    return 0;
  });
}

int32_t GetIniPlusSection(const char* key, const char* section, char** text, uint32_t* length,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(RecordListText(ValueOnAccess<kMap>(container, key)[section]), text, length);
    return 0;
  });
}

int32_t SetIniPlusSection(const char* key, const char* section, const char* text, int32_t,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    CodecRecordList records = ReadRecordListText(text);
    ValueOnAccess<kMap>(container, key)[section] = std::move(records);
    return 0;
  });
}

int32_t GetIniPlusRecord(const char* key, const char* section, int32_t index, char** text,
                         uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    TIniPlus::RecordList& records = ValueOnAccess<kMap>(container, key)[section];
    ReturnText(RecordText(RecordAt(records, key, section, index)), text, length);
    return 0;
  });
}

// Index -1 appends the record; any other index must address a record.
int32_t SetIniPlusRecord(const char* key, const char* section, int32_t index, const char* text,
                         int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    CodecRecord record = ReadRecordText(text);
    TIniPlus::RecordList& records = ValueOnAccess<kMap>(container, key)[section];
    if (index == -1) {
      records.push_back(std::move(record));
    } else {
      RecordAt(records, key, section, index) = std::move(record);
    }
    return 0;
  });
}

// A missing field of an existing record is added with the empty value.
int32_t GetIniPlusField(const char* key, const char* section, int32_t index, const char* name,
                        char** text, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    TIniPlus::RecordList& records = ValueOnAccess<kMap>(container, key)[section];
    ReturnText(RecordAt(records, key, section, index)[name], text, length);
    return 0;
  });
}

// Index -1 appends a record holding the one field; any other index must address a record.
int32_t SetIniPlusField(const char* key, const char* section, int32_t index, const char* name,
                        const char* value, int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    TIniPlus::RecordList& records = ValueOnAccess<kMap>(container, key)[section];
    if (index == -1) {
      records.push_back(CodecRecord{{name, value}});
    } else {
      RecordAt(records, key, section, index)[name] = value;
    }
    return 0;
  });
}

}  // namespace

std::span<const OrdinalRow> IniPlusEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kGetIniPlus, EntryAddress(&GetIniPlus)},
      {gdm::kSetIniPlus, EntryAddress(&SetIniPlus)},
      {gdm::kHasIniPlus, EntryAddress(&HasKey<kMap>)},
      {gdm::kGetIniPlusSectionCount, EntryAddress(&GetIniPlusSectionCount)},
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
