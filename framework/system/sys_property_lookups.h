// SysPropertyLookups: the look-ups of the value transforms (packets/transform_lookups.h) answered
// from the system parameter tables (TSysProperty) and the company list of the store
// ("SYS:CORP:PROPCORPS").
//
// Each call reads the store afresh and keeps nothing; store failures pass as the store binding's
// TException. Callable from any thread registered with the store, as TSysProperty is.
#pragma once

#include <map>
#include <string>

#include "framework/packets/transform_lookups.h"

class TSysProperty;

class SysPropertyLookups final : public TransformLookups {
 public:
  // properties must outlive this object.
  explicit SysPropertyLookups(TSysProperty& properties) : properties_(properties) {}

  QVString SysParamByKey(const QVString& section, const QVString& name) const override;
  QVString SysParamByValue(const QVString& section, const QVString& value) const override;
  QVString NewHostParamByKey(const QVString& section, const QVString& name) const override;
  QVString NewHostParamByValue(const QVString& section, const QVString& value) const override;
  QVString CurrencyName(const QVString& currencyNumber) const override;
  QVString CurrencyNumber(const QVString& currencyName) const override;
  QVString BranchName(const QVString& branchNumber) const override;
  QVString BranchNumber(const QVString& branchName) const override;
  QVString CityName(const QVString& cityCode) const override;
  QVPropertyVector LcRecords(const QVString& section) const override;
  QVString CompanyName(const QVString& companyNumber) const override;
  QVString CompanyNumber(const QVString& companyName) const override;

 private:
  TSysProperty& properties_;
};

// The store's company list: company number -> company name; empty when it was never written.
std::map<std::string, std::string> StoredCompanies();
