// TSysProperty: province and city look-ups.
//
// The old set is the province lists SYSPARAM "PBPVCCOD" and "PBSHTPVCCOD" with the city table
// CITY; the new set NEWHOSTPARAM "SYPVCLST" with NEWCITY. A city table has one section per
// province code, mapping city code to city name; the first two bytes of a city code name its
// province's section.
//
// The four municipalities are listed in the table under their own name. Their names and the city
// marker "市" are GB texts; under charset 950 all of them are put into that charset together, so
// that they are compared in the encoding the loader gave the tables.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/bindings/gdm.h"
#include "framework/common/common_helpers.h"
#include "framework/common/language_layer.h"
#include "framework/config/t_ini.h"
#include "qvplatform/literal_text.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/system/t_sys_property.h"

namespace {

using platform::Cp936;

// The municipality names and the marker, in the current charset.
struct Municipalities {
  std::vector<std::string> fullNames;
  std::vector<std::string> shortNames;
  std::string marker;
};

Municipalities CurrentMunicipalities() {
  Municipalities names{{Cp936(u8"北京市"), Cp936(u8"上海市"), Cp936(u8"重庆市"), Cp936(u8"天津市")},
                       {Cp936(u8"北京"), Cp936(u8"上海"), Cp936(u8"重庆"), Cp936(u8"天津")},
                       Cp936(u8"市")};
  if (InstalledLanguageLayer()->CurrentCharset() == kCharsetTraditional) {
    for (std::string& name : names.fullNames) name = TextToCurrentCharset(name);
    for (std::string& name : names.shortNames) name = TextToCurrentCharset(name);
    names.marker = TextToCurrentCharset(names.marker);
  }
  return names;
}

bool IsOneOf(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether part occurs in text starting on a character boundary. A byte of 0x81 or above starts a
// double-byte character in GBK and BIG5 alike, whatever its second byte (BIG5 trail bytes may be
// ASCII letters), so the walk goes character by character.
bool ContainsAtCharacter(const std::string& text, const std::string& part) {
  for (size_t at = 0; at + part.size() <= text.size();) {
    if (text.compare(at, part.size(), part) == 0) return true;
    const bool doubleByte = static_cast<unsigned char>(text[at]) >= 0x81 && at + 1 < text.size();
    at += doubleByte ? 2 : 1;
  }
  return false;
}

bool BeginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

const char* CityTable(bool newSet) { return newSet ? sys_prop::kNewCity : sys_prop::kCity; }

// One pass of GetShortCtyCod over the candidates: counts those that `matches` accepts; an exact
// name stops the pass. The code when the pass found an exact name or exactly one candidate.
template <typename Matches>
bool PickCity(const std::vector<std::string>& codes, const std::vector<std::string>& names,
              const std::string& city, Matches matches, std::string* code) {
  int counted = 0;
  std::string remembered;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (!matches(names[i])) continue;
    if (names[i] == city) {
      *code = codes[i];
      return true;
    }
    ++counted;
    remembered = codes[i];
  }
  if (counted != 1) return false;
  *code = remembered;
  return true;
}

// The city name of a code read from the section named by the code's first two bytes.
std::string CityNameOf(const char* table, const std::string& code) {
  if (code.size() <= 2) return std::string();
  return GDM::GetIniProperty(table, code.substr(0, 2), code);
}

// The first code, sections and codes in ascending byte order, whose name equals name.
std::string CityKeyOf(TIni& table, const std::string& name) {
  for (const std::string& section : table.ListSection()) {
    for (const auto& [code, cityName] : table.GetSectionAsProperty(section)) {
      if (cityName == name) return code;
    }
  }
  return std::string();
}

}  // namespace

std::string TSysProperty::GetCtyCod(const std::string& province, std::string city, bool newSet) {
  const std::string section = GetApvCod(province, newSet);
  if (IsOneOf(CurrentMunicipalities().fullNames, province)) city = province;
  return GDM::GetIniKey(CityTable(newSet), section, city);
}

std::string TSysProperty::GetShortCtyCod(const std::string& province, std::string city) {
  std::string section = GetShortApvCod(province);
  if (section.empty()) section = GetApvCod(province, false);

  const Municipalities municipalities = CurrentMunicipalities();
  if (ContainsAtCharacter(province, municipalities.marker)) {
    if (IsOneOf(municipalities.fullNames, province)) city = province;
  } else if (IsOneOf(municipalities.shortNames, province)) {
    city = province + municipalities.marker;
  }

  // Each candidate's name is the value of the first entry with its code; both passes use it.
  const std::vector<std::string> codes = GDM::ListIniKey(sys_prop::kCity, section);
  std::vector<std::string> names;
  names.reserve(codes.size());
  for (const std::string& code : codes) {
    names.push_back(GDM::GetIniProperty(sys_prop::kCity, section, code));
  }

  std::string code;
  // First pass: city names that begin with the city text.
  if (PickCity(
          codes, names, city,
          [&city](const std::string& name) { return !city.empty() && BeginsWith(name, city); },
          &code)) {
    return code;
  }
  // Second pass: city names with which the city text begins.
  if (PickCity(
          codes, names, city,
          [&city](const std::string& name) { return !name.empty() && BeginsWith(city, name); },
          &code)) {
    return code;
  }
  return std::string();
}

std::string TSysProperty::GetC_CtyCod(const std::string& section, const std::string& code,
                                      bool newSet) {
  return GDM::GetIniProperty(CityTable(newSet), section, code);
}

std::string TSysProperty::GetCityName(const std::string& code) {
  return CityNameOf(sys_prop::kCity, code);
}

std::string TSysProperty::GetNewCityName(const std::string& code) {
  return CityNameOf(sys_prop::kNewCity, code);
}

std::string TSysProperty::GetCityKey(const std::string& name) {
  TIni table;
  GetCity(table);
  return CityKeyOf(table, name);
}

std::string TSysProperty::GetNewCityKey(const std::string& name) {
  TIni table;
  GetNewCity(table);
  return CityKeyOf(table, name);
}

TSysProperty::Record TSysProperty::GetCities(const std::string& province, bool newSet) {
  Record cities;
  GDM::GetIniSectionAsProperty(CityTable(newSet), GetApvCod(province, newSet), cities);
  std::erase_if(cities, [&province](const auto& city) { return city.second == province; });
  return cities;
}

TSysProperty::Record TSysProperty::GetProvince(bool newSet) {
  Record provinces;
  if (newSet) {
    GDM::GetIniSectionAsProperty(sys_prop::kNewHostParam, "SYPVCLST", provinces);
  } else {
    GDM::GetIniSectionAsProperty(sys_prop::kSysParam, "PBPVCCOD", provinces);
  }
  return provinces;
}
