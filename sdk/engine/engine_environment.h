// EngineEnvironment: everything outside the record and its definition that the steps of the
// request definition engine read: the expression evaluator, the logged-in user's and company's
// values in the global store (the session variables), the server clock, the system parameter and
// city tables, the bank's own name, the company list, the user's authorised business modes and
// the translation of message ids.
//
// The steps take the environment as an argument. StoreEngineEnvironment (store_environment.h) is
// the module's, over the global store and the module objects; tests use a table-backed one.
//
// Contract of every implementation: look-ups only read and never raise for missing data (a key,
// table, section or entry that holds nothing reads as empty text, false or no rows); they are
// called from the session thread of the request, on several threads at the same time.
#pragma once

#include <string>

#include "sdk/engine/qv_expression.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

class EngineEnvironment {
 public:
  virtual ~EngineEnvironment() = default;

  virtual const TQVExpression& Expression() const = 0;

  // Store values under a key such as "SYS:USER:LOGINNAME", as the store holds them.
  virtual std::string StoreText(const std::string& key) const = 0;
  virtual bool StoreFlag(const std::string& key) const = 0;
  virtual QVPropertyVector StoreTable(const std::string& key) const = 0;

  // The server clock: eight digits yyyymmdd and six digits hhmmss.
  virtual std::string ServerDate() const = 0;
  virtual std::string ServerTime() const = 0;

  // The parameter tables SYS:PROP:NEWHOSTPARAM and SYS:PROP:SYSPARAM: the value of the first
  // entry named name in the section, or the name of the first entry whose value equals value.
  virtual std::string NewHostParamByKey(const std::string& section,
                                        const std::string& name) const = 0;
  virtual std::string NewHostParamByValue(const std::string& section,
                                          const std::string& value) const = 0;
  virtual std::string SysParamByKey(const std::string& section, const std::string& name) const = 0;
  virtual std::string SysParamByValue(const std::string& section,
                                      const std::string& value) const = 0;

  // The city tables, SYS:PROP:CITY (newSet false) or SYS:PROP:NEWCITY (true): the name of a city
  // code, and the first code of a city name over all sections.
  virtual std::string CityName(const std::string& code, bool newSet) const = 0;
  virtual std::string CityKey(const std::string& name, bool newSet) const = 0;
  // TSysProperty::GetCtyCod over the old set, and TSysProperty::GetShortCtyCod.
  virtual std::string CityCode(const std::string& city, const std::string& province) const = 0;
  virtual std::string ShortCityCode(const std::string& city, const std::string& province) const = 0;

  // Whether the text contains a written form of the bank's own name.
  virtual bool HasOwnBankName(const std::string& text) const = 0;
  // The name of a company number in the company list (SYS:CORP:PROPCORPS).
  virtual std::string CompanyName(const std::string& number) const = 0;

  // The user's authorised business modes: the alias of a mode, the mode of an alias, for a
  // business code (operation records only).
  virtual QVString ModeAlias(const QVString& businessCode, const QVString& mode) const = 0;
  virtual QVString BusinessMode(const QVString& businessCode, const QVString& alias) const = 0;

  // TranslateErrorMessage: a message id with its parameters as text of the active language.
  virtual QVString Translate(const QVString& text, bool plain) const = 0;
};
