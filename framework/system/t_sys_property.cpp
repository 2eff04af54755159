// TSysProperty: life, whole tables, sections, items and web links.
#include "framework/system/t_sys_property.h"

#include <utility>

#include "framework/bindings/gdm.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/sys_prop_keys.h"

// Null at load time, so code that can run before module start has to test it. Deleting the object
// later does not touch the tables, because the destructor makes no store call.
TSysProperty* g_SysProperty = nullptr;

// Makes no store call and keeps nothing, so a temporary object is cheap and reads the same tables
// as g_SysProperty.
TSysProperty::TSysProperty(const std::string& /*appName*/) {}

TSysProperty::~TSysProperty() = default;

void TSysProperty::Clear() {}

bool TSysProperty::LoadBaseProp() { return true; }

// Whole tables.

void TSysProperty::SetCity(const TIni& ini) { GDM::SetIni(sys_prop::kCity, ini); }
// The pairs here differ only in the store key, so a setter and its getter must name the same one.
// No copy is held between calls, and each Get is a fresh read of the whole table.
void TSysProperty::GetCity(TIni& out) { GDM::GetIni(sys_prop::kCity, out); }
void TSysProperty::SetNewCity(const TIni& ini) { GDM::SetIni(sys_prop::kNewCity, ini); }
void TSysProperty::GetNewCity(TIni& out) { GDM::GetIni(sys_prop::kNewCity, out); }
void TSysProperty::SetNewHostParam(const TIni& ini) { GDM::SetIni(sys_prop::kNewHostParam, ini); }
void TSysProperty::GetNewHostParam(TIni& out) { GDM::GetIni(sys_prop::kNewHostParam, out); }
void TSysProperty::SetSysParam(const TIni& ini) { GDM::SetIni(sys_prop::kSysParam, ini); }
void TSysProperty::GetSysParam(TIni& out) { GDM::GetIni(sys_prop::kSysParam, out); }
void TSysProperty::SetErrCode(const TIni& ini) { GDM::SetIni(sys_prop::kErrCode, ini); }
void TSysProperty::GetErrCode(TIni& out) { GDM::GetIni(sys_prop::kErrCode, out); }
void TSysProperty::SetPattern(const TIni& ini) { GDM::SetIni(sys_prop::kPattern, ini); }
void TSysProperty::GetPattern(TIni& out) { GDM::GetIni(sys_prop::kPattern, out); }
void TSysProperty::SetFinanceFmt(const TIni& ini) { GDM::SetIni(sys_prop::kFinanceFmt, ini); }
void TSysProperty::GetFinanceFmt(TIni& out) { GDM::GetIni(sys_prop::kFinanceFmt, out); }

// Tables whose sections hold a list of records, rather than plain name and value entries, go
// through the IniPlus calls. The section forms of GetUniSysparam and GetLC below depend on their
// tables being stored this way.
void TSysProperty::SetRepDescript(const TIniPlus& table) {
  GDM::SetIniPlus(sys_prop::kRepDescript, table);
}
void TSysProperty::GetRepDescript(TIniPlus& out) { GDM::GetIniPlus(sys_prop::kRepDescript, out); }
void TSysProperty::SetRepContent(const TIniPlus& table) {
  GDM::SetIniPlus(sys_prop::kRepContent, table);
}
void TSysProperty::GetRepContent(TIniPlus& out) { GDM::GetIniPlus(sys_prop::kRepContent, out); }
void TSysProperty::SetUniSysparam(const TIniPlus& table) {
  GDM::SetIniPlus(sys_prop::kUniSysParam, table);
}
void TSysProperty::GetUniSysparam(TIniPlus& out) { GDM::GetIniPlus(sys_prop::kUniSysParam, out); }
void TSysProperty::SetLC(const TIniPlus& table) { GDM::SetIniPlus(sys_prop::kLC, table); }
void TSysProperty::GetLC(TIniPlus& out) { GDM::GetIniPlus(sys_prop::kLC, out); }

// Sections.

TSysProperty::Record TSysProperty::GetSysParam(const std::string& section) {
  Record record;
  GDM::GetIniSectionAsProperty(sys_prop::kSysParam, section, record);
  return record;
}

QVProperty TSysProperty::GetSysParamEx(const QVString& section) {
  QVProperty record;
  // The key is wrapped in QVString so that all three arguments fit the QVString and QVProperty
  // form of this call.
  GDM::GetIniSectionAsProperty(QVString(sys_prop::kSysParam), section, record);
  return record;
}

TSysProperty::Record TSysProperty::GetNewHostParam(const std::string& section) {
  Record record;
  GDM::GetIniSectionAsProperty(sys_prop::kNewHostParam, section, record);
  return record;
}

// Hands the caller's record straight to the store call, so earlier entries do not survive a
// missing section; the QVProperty overload below behaves differently.
void TSysProperty::GetNewHostParam(const std::string& section, Record& out) {
  GDM::GetIniSectionAsProperty(sys_prop::kNewHostParam, section, out);
}

void TSysProperty::GetNewHostParam(const QVString& section, QVProperty& out) {
  // Read into a local record first, so that out can stay untouched. If out holds A=1 and the
  // section has no entries, out still holds A=1; if the section holds B=2, out ends up with B=2
  // alone. An exception from the store call also leaves out as it was.
  QVProperty record;
  GDM::GetIniSectionAsProperty(QVString(sys_prop::kNewHostParam), section, record);
  // A missing or empty section leaves the caller's record as it was.
  if (!record.empty()) out = std::move(record);
}

void TSysProperty::GetUniSysparam(const std::string& section, RecordList& out) {
  GDM::GetIniPlusSection(sys_prop::kUniSysParam, section, out);
}

TSysProperty::RecordList TSysProperty::GetLC(const std::string& section) {
  RecordList records;
  GDM::GetIniPlusSection(sys_prop::kLC, section, records);
  return records;
}

// Items.

std::string TSysProperty::GetSysParamByKey(const std::string& section, const std::string& name) {
  // Empty text can mean a missing entry or an entry with an empty value; the caller cannot tell
  // the two apart.
  return GDM::GetIniProperty(sys_prop::kSysParam, section, name);
}

// A second name for GetSysParamByKey, as GetKey is for GetSysParamByValue; a change to either of
// those methods reaches its twin too.
std::string TSysProperty::GetValue(const std::string& section, const std::string& name) {
  return GetSysParamByKey(section, name);
}

// The reverse search stops at the first match: with entries 01=A and 02=A, the value A gives 01,
// and 02 cannot be reached this way.
std::string TSysProperty::GetSysParamByValue(const std::string& section, const std::string& value) {
  return GDM::GetIniKey(sys_prop::kSysParam, section, value);
}

std::string TSysProperty::GetKey(const std::string& section, const std::string& value) {
  return GetSysParamByValue(section, value);
}

std::string TSysProperty::GetNewHostParamByKey(const std::string& section,
                                               const std::string& name) {
  return GDM::GetIniProperty(sys_prop::kNewHostParam, section, name);
}

std::string TSysProperty::GetNewHostParamByValue(const std::string& section,
                                                 const std::string& value) {
  return GDM::GetIniKey(sys_prop::kNewHostParam, section, value);
}

// Links.

namespace {

// Both pointers refer to string literals, so the list can be constexpr and owns nothing.
struct DefaultLink {
  const char* name;
  const char* address;
};

// The bank's own pages, used when the table names no address for a link.
constexpr DefaultLink kDefaultLinks[] = {
    {"QVHOME", "https://www.bank.example/qvsdk/"},
    {"DEMO", "https://www.bank.example/qvsdk/logon.html"},
    {"FAQ", "https://www.bank.example/qvsdk/faq.html"},
    {"SERVICE", "https://www.bank.example/service/"},
    {"MSGBOARD", "https://www.bank.example/msgboard/"},
    {"HOME", "https://www.bank.example/"},
};

}  // namespace

// A LINKER entry overrides the built-in address of the same name. An entry that is present but
// empty counts as absent, so an empty FAQ entry still leads to the built-in FAQ address.
std::string TSysProperty::GetLinker(const std::string& name) {
  std::string address = GetSysParamByKey("LINKER", name);
  if (!address.empty()) return address;
  for (const DefaultLink& link : kDefaultLinks) {
    if (name == link.name) return link.address;
  }
  // Reached only when address is empty and no built-in name matched.
  return address;
}
