// Ordinals 300 to 312: whole INI values (TIni) under keys. A value crosses as the text that
// TIni::ToString writes and gdm's reader loads; sections and entries are read one at a time.
#include "gdm_ini_text.h"
#include "keyed_entries.h"
#include "framework/types/shared_constants.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &DataContainer::inis;

int32_t GetIni(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(ExistingValue<kMap>(container, key).ToString(), text, length);
    return 0;
  });
}

// The stored value's sections are replaced whole by those of the text.
int32_t SetIni(const char* key, const char* text, int32_t, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    TIni loaded;
    LoadGdmIni(loaded, text);
    ValueOnAccess<kMap>(container, key) = std::move(loaded);
    return 0;
  });
}

// Creates an absent key with an empty value, like every operation that is not Has or Delete.
gdm::Bool8 IniContainsKey(const char* key, const char* section, const char* name) noexcept {
  return RunSilentEntry<gdm::Bool8>(0, [&](DataContainer& container) -> gdm::Bool8 {
    return ValueOnAccess<kMap>(container, key).ContainsKey(section, name) ? 1 : 0;
  });
}

int32_t GetIniSectionCount(const char* key, int32_t* count, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    *count = ValueOnAccess<kMap>(container, key).GetSize();
    return 0;
  });
}

// An index of 0 or less gives the first name, one at or past the count the empty text.
int32_t GetIniSectionName(const char* key, int32_t index, char** text, uint32_t* length,
                          char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(ValueOnAccess<kMap>(container, key).GetSectionName(index), text, length);
    return 0;
  });
}

// The section as one record (a repeated name keeps its last value), as record text.
int32_t GetIniSectionAsProperty(const char* key, const char* section, char** text, uint32_t* length,
                                char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    const TIni::StringMap record =
        ValueOnAccess<kMap>(container, key).GetSectionAsProperty(section);
    ReturnText(RecordText(record), text, length);
    return 0;
  });
}

// One line key "=" value CR LF per entry, in entry order, nothing escaped.
int32_t GetIniSection(const char* key, const char* section, char** text, uint32_t* length,
                      char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    std::string lines;
    for (const TIni::Entry& entry : ValueOnAccess<kMap>(container, key).GetSection(section)) {
      lines += entry.first;
      lines += '=';
      lines += entry.second;
      lines += g_RecordSeparator;
    }
    ReturnText(lines, text, length);
    return 0;
  });
}

int32_t GetIniProperty(const char* key, const char* section, const char* name, char** text,
                       uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(ValueOnAccess<kMap>(container, key).GetProperty(section, name), text, length);
    return 0;
  });
}

int32_t GetIniKey(const char* key, const char* section, const char* value, char** text,
                  uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(ValueOnAccess<kMap>(container, key).GetKey(section, value), text, length);
    return 0;
  });
}

int32_t ListIniSection(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(LinesText(ValueOnAccess<kMap>(container, key).ListSection()), text, length);
    return 0;
  });
}

int32_t ListIniKey(const char* key, const char* section, char** text, uint32_t* length,
                   char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(LinesText(ValueOnAccess<kMap>(container, key).ListKey(section)), text, length);
    return 0;
  });
}

}  // namespace

std::span<const OrdinalRow> IniEntries() {
  static const OrdinalRow rows[] = {
      {gdm::kGetIni, EntryAddress(&GetIni)},
      {gdm::kSetIni, EntryAddress(&SetIni)},
      {gdm::kHasIni, EntryAddress(&HasKey<kMap>)},
      {gdm::kIniContainsKey, EntryAddress(&IniContainsKey)},
      {gdm::kGetIniSectionCount, EntryAddress(&GetIniSectionCount)},
      {gdm::kGetIniSectionName, EntryAddress(&GetIniSectionName)},
      {gdm::kGetIniSectionAsProperty, EntryAddress(&GetIniSectionAsProperty)},
      {gdm::kGetIniSection, EntryAddress(&GetIniSection)},
      {gdm::kGetIniProperty, EntryAddress(&GetIniProperty)},
      {gdm::kGetIniKey, EntryAddress(&GetIniKey)},
      {gdm::kListIniSection, EntryAddress(&ListIniSection)},
      {gdm::kListIniKey, EntryAddress(&ListIniKey)},
      {gdm::kDeleteIni, EntryAddress(&DeleteKey<kMap>)},
  };
  return rows;
}

}  // namespace gdm_store
