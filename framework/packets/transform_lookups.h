// TransformLookups: the system-information look-ups the value transforms make. The system
// properties layer implements it over TSysProperty and the global store; tests use a table-backed
// double. Every look-up that finds nothing gives empty text (or no rows). An implementation is
// called from any thread that serves a request, only to read.
#pragma once

#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

class TransformLookups {
 public:
  virtual ~TransformLookups() = default;

  // The value of name in a section of the system parameters (SYS:PROP:SYSPARAM), and a name of
  // the section whose value equals value.
  virtual QVString SysParamByKey(const QVString& section, const QVString& name) const = 0;
  virtual QVString SysParamByValue(const QVString& section, const QVString& value) const = 0;
  // The same two in the host parameters (SYS:PROP:NEWHOSTPARAM).
  virtual QVString NewHostParamByKey(const QVString& section, const QVString& name) const = 0;
  virtual QVString NewHostParamByValue(const QVString& section, const QVString& value) const = 0;
  // TSysProperty::GetC_CcyNbr (the currency name of a number; "10" when it has none) and
  // TSysProperty::GetCcyNbr (a currency number of a name).
  virtual QVString CurrencyName(const QVString& currencyNumber) const = 0;
  virtual QVString CurrencyNumber(const QVString& currencyName) const = 0;
  // TSysProperty::GetC_BbkNbr and TSysProperty::GetBbkNbr: branch name of a number and back.
  virtual QVString BranchName(const QVString& branchNumber) const = 0;
  virtual QVString BranchNumber(const QVString& branchName) const = 0;
  // TSysProperty::GetNewCityName: the city name of a city code.
  virtual QVString CityName(const QVString& cityCode) const = 0;
  // TSysProperty::GetLC: the rows of a section of SYS:PROP:LC in table order.
  virtual QVPropertyVector LcRecords(const QVString& section) const = 0;
  // The company name of a company number (SYS:CORP:PROPCORPS), and the first company number
  // whose name equals a name.
  virtual QVString CompanyName(const QVString& companyNumber) const = 0;
  virtual QVString CompanyNumber(const QVString& companyName) const = 0;
};
