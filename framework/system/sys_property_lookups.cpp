/*
 * Answers the value transforms' look-ups from two sources. Parameters, currencies, branches,
 * cities and LC records come from the TSysProperty given at construction, while company names and
 * numbers come straight from the company list in the global store. Only LcRecords rebuilds its
 * result field by field.
 */
#include "framework/system/sys_property_lookups.h"

#include "framework/bindings/gdm.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/container_codec.h"

std::map<std::string, std::string> StoredCompanies() {
  std::map<std::string, std::string> companies;
  // The test lets a list that was never written come back as an empty map, without a call of
  // GetProperty.
  if (GDM::HasProperty(corp_info_keys::kPropCorps))
    GDM::GetProperty(corp_info_keys::kPropCorps, companies);
  return companies;
}

QVString SysPropertyLookups::SysParamByKey(const QVString& section, const QVString& name) const {
  return properties_.GetSysParamByKey(section, name);
}

QVString SysPropertyLookups::SysParamByValue(const QVString& section, const QVString& value) const {
  return properties_.GetSysParamByValue(section, value);
}

QVString SysPropertyLookups::NewHostParamByKey(const QVString& section,
                                               const QVString& name) const {
  return properties_.GetNewHostParamByKey(section, name);
}

QVString SysPropertyLookups::NewHostParamByValue(const QVString& section,
                                                 const QVString& value) const {
  return properties_.GetNewHostParamByValue(section, value);
}

// GetC_CcyNbr goes from number to name, GetCcyNbr from name to number. Their types are alike, so
// swapping them would still compile; the branch pair below follows the same pattern.
QVString SysPropertyLookups::CurrencyName(const QVString& currencyNumber) const {
  return properties_.GetC_CcyNbr(currencyNumber);
}

QVString SysPropertyLookups::CurrencyNumber(const QVString& currencyName) const {
  return properties_.GetCcyNbr(currencyName);
}

QVString SysPropertyLookups::BranchName(const QVString& branchNumber) const {
  return properties_.GetC_BbkNbr(branchNumber);
}

QVString SysPropertyLookups::BranchNumber(const QVString& branchName) const {
  return properties_.GetBbkNbr(branchName);
}

QVString SysPropertyLookups::CityName(const QVString& cityCode) const {
  return properties_.GetNewCityName(cityCode);
}

QVPropertyVector SysPropertyLookups::LcRecords(const QVString& section) const {
  QVPropertyVector rows;
  for (const auto& record : properties_.GetLC(section)) {
    // Made anew for each record, so no field of the previous one carries over.
    QVProperty row;
    for (const auto& [name, value] : record) row[QVString(name)] = QVString(value);
    rows.push_back(std::move(row));
  }
  return rows;
}

QVString SysPropertyLookups::CompanyName(const QVString& companyNumber) const {
  return GDM::GetPropertyItem(corp_info_keys::kPropCorps, companyNumber);
}

// The list is keyed by number, so a name is searched for among the values: with "07" -> "Alpha"
// stored, "Alpha" gives "07".
QVString SysPropertyLookups::CompanyNumber(const QVString& companyName) const {
  return FindKeyByValue(StoredCompanies(), companyName);
}
