// Ordinals 300 to 312: whole INI values (TIni) under keys. A value crosses as the text that
// TIni::ToString writes and gdm's reader loads; sections and entries are read one at a time.
#include "framework/types/shared_constants.h"
#include "gdm_ini_text.h"
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &KeyedMaps::inis;

// Hands out the text that read(value) builds from the TIni under key, read under the shared lock
// (creating an absent key under the exclusive lock).
template <typename Read>
int32_t ReadIniText(const char* key, char** text, uint32_t* length, char* errorText, Read&& read) {
  return RunValueEntry(errorText, [&] {
    ReturnText(ReadStripe(key, [&](auto& maps) { return read(ValueOnAccess<kMap>(maps, key)); }),
               text, length);
    return 0;
  });
}

// The same for the TIni accessors that insert an absent section, which run under the exclusive
// lock.
template <typename Read>
int32_t ReadIniSectionText(const char* key, char** text, uint32_t* length, char* errorText,
                           Read&& read) {
  return RunValueEntry(errorText, [&] {
    ReturnText(
        WriteStripe(key, [&](KeyedMaps& maps) { return read(ValueOnAccess<kMap>(maps, key)); }),
        text, length);
    return 0;
  });
}

int32_t GetIni(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return ExistingValueText<kMap>(key, text, length, errorText,
                                 [](const TIni& value) { return value.ToString(); });
}

// The stored value's sections are replaced whole by those of the text.
int32_t SetIni(const char* key, const char* text, int32_t, char* errorText) noexcept {
  return ReplaceValue<kMap>(key, errorText, [&] {
    TIni loaded;
    LoadGdmIni(loaded, text);
    return loaded;
  });
}

// Creates an absent key with an empty value, like every operation that is not Has or Delete.
gdm::Bool8 IniContainsKey(const char* key, const char* section, const char* name) noexcept {
  return RunSilentEntry<gdm::Bool8>(0, [&] {
    return ReadStripe(key, [&](auto& maps) -> gdm::Bool8 {
      return ValueOnAccess<kMap>(maps, key).ContainsKey(section, name) ? 1 : 0;
    });
  });
}

int32_t GetIniSectionCount(const char* key, int32_t* count, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    *count = ReadStripe(key, [&](auto& maps) { return ValueOnAccess<kMap>(maps, key).GetSize(); });
    return 0;
  });
}

// An index of 0 or less gives the first name, one at or past the count the empty text.
int32_t GetIniSectionName(const char* key, int32_t index, char** text, uint32_t* length,
                          char* errorText) noexcept {
  return ReadIniText(key, text, length, errorText,
                     [&](const TIni& ini) { return ini.GetSectionName(index); });
}

// The section as one record (a repeated name keeps its last value), as record text.
int32_t GetIniSectionAsProperty(const char* key, const char* section, char** text, uint32_t* length,
                                char* errorText) noexcept {
  return ReadIniSectionText(key, text, length, errorText, [&](TIni& ini) {
    return RecordText(ini.GetSectionAsProperty(section));
  });
}

// One line key "=" value CR LF per entry, in entry order, nothing escaped.
int32_t GetIniSection(const char* key, const char* section, char** text, uint32_t* length,
                      char* errorText) noexcept {
  return ReadIniSectionText(key, text, length, errorText, [&](TIni& ini) {
    std::string lines;
    for (const TIni::Entry& entry : ini.GetSection(section)) {
      lines += entry.first;
      lines += '=';
      lines += entry.second;
      lines += g_RecordSeparator;
    }
    return lines;
  });
}

int32_t GetIniProperty(const char* key, const char* section, const char* name, char** text,
                       uint32_t* length, char* errorText) noexcept {
  return ReadIniText(key, text, length, errorText,
                     [&](const TIni& ini) { return ini.GetProperty(section, name); });
}

int32_t GetIniKey(const char* key, const char* section, const char* value, char** text,
                  uint32_t* length, char* errorText) noexcept {
  return ReadIniText(key, text, length, errorText,
                     [&](const TIni& ini) { return ini.GetKey(section, value); });
}

int32_t ListIniSection(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return ReadIniText(key, text, length, errorText,
                     [&](const TIni& ini) { return LinesText(ini.ListSection()); });
}

int32_t ListIniKey(const char* key, const char* section, char** text, uint32_t* length,
                   char* errorText) noexcept {
  return ReadIniSectionText(key, text, length, errorText,
                            [&](TIni& ini) { return LinesText(ini.ListKey(section)); });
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
