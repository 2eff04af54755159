// StoreEngineEnvironment: the module's EngineEnvironment. Store values are read afresh at every
// call from the calling thread's container of the global store (GDM); the parameter and city
// tables through g_SysProperty, the server clock through g_GlobalVar, the business modes from the
// user's table (hostcall/business_modes.h), the own bank's name and message texts through the
// language layer.
//
// A store key never written, a table never stored or a module object that does not exist yet
// (before the module starts) reads as empty text, false or no rows; the clock then reads the
// local clock. Nothing is cached; any thread registered with the store.
#pragma once

#include "sdk/engine/engine_environment.h"

class StoreEngineEnvironment final : public EngineEnvironment {
 public:
  // expression must outlive this object.
  explicit StoreEngineEnvironment(const TQVExpression& expression) : expression_(expression) {}

  const TQVExpression& Expression() const override { return expression_; }
  std::string StoreText(const std::string& key) const override;
  bool StoreFlag(const std::string& key) const override;
  QVPropertyVector StoreTable(const std::string& key) const override;
  std::string ServerDate() const override;
  std::string ServerTime() const override;
  std::string NewHostParamByKey(const std::string& section, const std::string& name) const override;
  std::string NewHostParamByValue(const std::string& section,
                                  const std::string& value) const override;
  std::string SysParamByKey(const std::string& section, const std::string& name) const override;
  std::string SysParamByValue(const std::string& section, const std::string& value) const override;
  std::string CityName(const std::string& code, bool newSet) const override;
  std::string CityKey(const std::string& name, bool newSet) const override;
  std::string CityCode(const std::string& city, const std::string& province) const override;
  std::string ShortCityCode(const std::string& city, const std::string& province) const override;
  bool HasOwnBankName(const std::string& text) const override;
  std::string CompanyName(const std::string& number) const override;
  QVString ModeAlias(const QVString& businessCode, const QVString& mode) const override;
  QVString BusinessMode(const QVString& businessCode, const QVString& alias) const override;
  QVString Translate(const QVString& text, bool plain) const override;

 private:
  const TQVExpression& expression_;
};

// The module's environment over a process-wide evaluator of its own; for the engine's callers
// that hold no environment.
const EngineEnvironment& ModuleEngineEnvironment();
