/*
 * Rewrites the values of loaded tables through the installed language layer, one section at a
 * time. Both functions ask for the charset first, so a missing charset raises before any value has
 * changed.
 */
#include "framework/common/table_translation.h"

#include <string>
#include <utility>

#include "framework/common/language_layer.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"

namespace {

// Province tables whose GB names serve every language but traditional Chinese.
bool KeptOutsideBig5(const std::string& section) {
  return section == "PBPVCCOD" || section == "SYPVCLST";
}

}  // namespace

void TranslateIniValues(TIni& ini) {
  LanguageLayer& layer = *InstalledLanguageLayer();
  const int charset = layer.CurrentCharset();
  if (charset == kCharsetSimplified) return;
  for (const std::string& section : ini.ListSection()) {
    if (charset != kCharsetTraditional && KeptOutsideBig5(section)) continue;
    // The entries are edited in a local list and put back as a whole; an exception halfway leaves
    // this section as it was, while earlier sections are already translated.
    TIni::EntryList entries = ini.GetSection(section);
    for (TIni::Entry& entry : entries) entry.second = layer.TextInCurrentCharset(entry.second);
    ini.ReplaceSection(section, std::move(entries));
  }
}

void TranslateIniPlusValues(TIniPlus& table) {
  LanguageLayer& layer = *InstalledLanguageLayer();
  if (layer.CurrentCharset() == kCharsetSimplified) return;
  for (const std::string& section : table.ListSectionName()) {
    for (TIniPlus::Record& record : table[section]) {
      for (auto& field : record) field.second = layer.TextInCurrentCharset(field.second);
    }
  }
}
