/*
 * Answers the engine's questions about session data, parameters, cities, companies and message
 * texts by forwarding each to the module's global objects and helper functions. Store, parameter,
 * own-bank and company look-ups pass through OrEmpty, which turns a raised TException into an
 * empty result, so callers cannot tell a missing entry from an empty one. The parameter and city
 * look-ups first go through PropertyLookup, which also covers a missing module object. Business
 * modes, translation and the clock are forwarded without that net, so an exception raised there
 * reaches the caller.
 */
#include "sdk/engine/store_environment.h"

#include <functional>
#include <map>

#include "framework/bindings/gdm.h"
#include "framework/common/common_helpers.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/global_var.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/sys_date_time.h"
#include "framework/types/t_exception.h"

namespace {

// The look-up's result, or value-initialised when it raises (a key or table never stored).
template <typename Result>
Result OrEmpty(const std::function<Result()>& lookup) {
  // Only TException is turned into an empty result; any other exception passes through. Result()
  // gives false for bool and an empty object for texts and tables.
  try {
    return lookup();
  } catch (const TException&) {
    return Result();
  }
}

// A look-up of g_SysProperty; empty text while the module object does not exist.
std::string PropertyLookup(const std::function<std::string(TSysProperty&)>& lookup) {
  // The pointer is read once, so the null test and the call use the same value. The object must
  // stay alive until the look-up returns.
  TSysProperty* properties = g_SysProperty;
  if (properties == nullptr) return std::string();
  return OrEmpty<std::string>([&] { return lookup(*properties); });
}

// The module's clock, or the local clock before the module starts.
const TSysDateTime& Clock() {
  // Returned by reference, so the fallback has to be static; a plain local would be gone when the
  // caller reads it.
  static const TSysDateTime localClock;
  return g_GlobalVar != nullptr ? *g_GlobalVar : localClock;
}

}  // namespace

std::string StoreEngineEnvironment::StoreText(const std::string& key) const {
  return OrEmpty<std::string>([&] { return GDM::GetString(key); });
}

bool StoreEngineEnvironment::StoreFlag(const std::string& key) const {
  return OrEmpty<bool>([&] { return GDM::GetBool(key) != 0; });
}

QVPropertyVector StoreEngineEnvironment::StoreTable(const std::string& key) const {
  // The rows are collected in a local table, so when the read raises midway the caller gets no
  // rows, not a partial table.
  return OrEmpty<QVPropertyVector>([&] {
    QVPropertyVector table;
    GDM::GetPropertyList(QVString(key), table);
    return table;
  });
}

std::string StoreEngineEnvironment::ServerDate() const { return Clock().GetDate(); }
std::string StoreEngineEnvironment::ServerTime() const { return Clock().GetTime(); }

std::string StoreEngineEnvironment::NewHostParamByKey(const std::string& section,
                                                      const std::string& name) const {
  return PropertyLookup([&](TSysProperty& p) { return p.GetNewHostParamByKey(section, name); });
}

std::string StoreEngineEnvironment::NewHostParamByValue(const std::string& section,
                                                        const std::string& value) const {
  return PropertyLookup([&](TSysProperty& p) { return p.GetNewHostParamByValue(section, value); });
}

std::string StoreEngineEnvironment::SysParamByKey(const std::string& section,
                                                  const std::string& name) const {
  return PropertyLookup([&](TSysProperty& p) { return p.GetSysParamByKey(section, name); });
}

std::string StoreEngineEnvironment::SysParamByValue(const std::string& section,
                                                    const std::string& value) const {
  return PropertyLookup([&](TSysProperty& p) { return p.GetSysParamByValue(section, value); });
}

std::string StoreEngineEnvironment::CityName(const std::string& code, bool newSet) const {
  return PropertyLookup(
      [&](TSysProperty& p) { return newSet ? p.GetNewCityName(code) : p.GetCityName(code); });
}

std::string StoreEngineEnvironment::CityKey(const std::string& name, bool newSet) const {
  return PropertyLookup(
      [&](TSysProperty& p) { return newSet ? p.GetNewCityKey(name) : p.GetCityKey(name); });
}

std::string StoreEngineEnvironment::CityCode(const std::string& city,
                                             const std::string& province) const {
  // The property object takes the province first, the reverse of this method's own parameter
  // order; the same holds for the short code below. Both are plain strings, so the compiler would
  // not notice a swap.
  return PropertyLookup([&](TSysProperty& p) { return p.GetCtyCod(province, city, false); });
}

std::string StoreEngineEnvironment::ShortCityCode(const std::string& city,
                                                  const std::string& province) const {
  return PropertyLookup([&](TSysProperty& p) { return p.GetShortCtyCod(province, city); });
}

bool StoreEngineEnvironment::HasOwnBankName(const std::string& text) const {
  return OrEmpty<bool>([&] { return ContainsOwnBankName(text); });
}

std::string StoreEngineEnvironment::CompanyName(const std::string& number) const {
  return OrEmpty<std::string>([&] {
    // The company list is fetched again at each call. An unknown number ends as empty text through
    // find, just as a raised TException does through OrEmpty.
    const std::map<std::string, std::string> companies = TCorpInfo().GetPropCorps();
    const auto found = companies.find(number);
    return found == companies.end() ? std::string() : found->second;
  });
}

QVString StoreEngineEnvironment::ModeAlias(const QVString& businessCode,
                                           const QVString& mode) const {
  return LookupModeAlias(businessCode, mode);
}

QVString StoreEngineEnvironment::BusinessMode(const QVString& businessCode,
                                              const QVString& alias) const {
  return LookupBusinessMode(businessCode, alias);
}

QVString StoreEngineEnvironment::Translate(const QVString& text, bool plain) const {
  return TranslateErrorMessage(text, plain);
}

const EngineEnvironment& ModuleEngineEnvironment() {
  // The order of these two statics matters: the environment keeps a reference to the expression.
  // Statics are destroyed in reverse order of construction, so the expression outlives the
  // environment.
  static const TQVExpression expression;
  static const StoreEngineEnvironment environment(expression);
  return environment;
}
