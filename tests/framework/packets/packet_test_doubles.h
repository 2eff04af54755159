// Table-backed doubles of the look-up interfaces of the packet units.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <utility>

#include "framework/packets/interface_definitions.h"
#include "framework/packets/transform_lookups.h"

// Rows by key; a key listed in failing makes its look-up fail.
class FakeInterfaceDefinitions : public InterfaceDefinitions {
 public:
  // Three tables are keyed by the bare id; interfaces is keyed by id and direction joined with a
  // slash, as in "TRX/I".
  std::map<QVString, QVPropertyVector> requests, interfaces, fields, definitions;
  std::map<QVString, QVIni> transformParams;
  // Keys have the form Lookup receives, so an interface look-up is made to fail with "TRX/I", not
  // "TRX". Presence alone counts: an entry set to false fails as well. The four tables share this
  // map, so one key can fail in more than one of them.
  std::map<QVString, bool> failing;
  // Counted atomically: requests of several threads load parameters at once.
  mutable std::atomic<int> paramLoads{0};

  // An empty id gives 1 and leaves rows alone, which callers can tell from 0 with no rows (unknown
  // id) and from -1 (failed look-up).
  int GetRequestDefinition(const QVString& id, QVPropertyVector& rows) const override {
    if (id.empty()) return 1;
    return Lookup(requests, id, rows);
  }
  int GetRequestInterfaces(const QVString& id, const QVString&, const QVString& direction,
                           QVPropertyVector& rows) const override {
    if (id.empty()) return 1;
    return Lookup(interfaces, id + "/" + direction, rows);
  }
  int GetInterfaceFields(const QVString& id, const QVString&,
                         QVPropertyVector& rows) const override {
    if (id.empty()) return 1;
    return Lookup(fields, id, rows);
  }
  int GetFieldDefinition(const QVString& id, QVPropertyVector& rows) const override {
    if (id.empty()) return 1;
    return Lookup(definitions, id, rows);
  }
  // The old contents are cleared first, so an unknown id leaves params empty rather than stale.
  // The result is 1 in both cases, and failing is not consulted here.
  int LoadTransformParams(const QVString& id, const QVString&, QVIni& params) const override {
    ++paramLoads;
    params.clear();
    const auto it = transformParams.find(id);
    if (it != transformParams.end()) params = it->second;
    return 1;
  }

 private:
  // The failing test comes before the clear: on -1 the caller's rows stay as they were, while an
  // absent key returns 0 with rows emptied.
  int Lookup(const std::map<QVString, QVPropertyVector>& table, const QVString& key,
             QVPropertyVector& rows) const {
    if (failing.count(key) != 0) return -1;
    rows.clear();
    const auto it = table.find(key);
    if (it != table.end()) rows = it->second;
    return 0;
  }
};

// System information as plain maps ("section/name" -> value for the parameter tables).
class FakeTransformLookups : public TransformLookups {
 public:
  // The two parameter maps use "section/name" keys; cities and companies are keyed by the bare
  // code or number.
  std::map<QVString, QVString> sysParams, hostParams, cities, companies;
  std::map<QVString, QVPropertyVector> lc;

  QVString SysParamByKey(const QVString& s, const QVString& n) const override {
    return Get(sysParams, s + "/" + n);
  }
  QVString SysParamByValue(const QVString& s, const QVString& v) const override {
    return NameOf(sysParams, s, v);
  }
  QVString NewHostParamByKey(const QVString& s, const QVString& n) const override {
    return Get(hostParams, s + "/" + n);
  }
  QVString NewHostParamByValue(const QVString& s, const QVString& v) const override {
    return NameOf(hostParams, s, v);
  }
  // A missing row and a row with an empty name both fall back to "10".
  QVString CurrencyName(const QVString& n) const override {
    const QVString name = NewHostParamByKey("SYCCYNBR", n);
    return name.empty() ? QVString("10") : name;
  }
  QVString CurrencyNumber(const QVString& name) const override {
    return NewHostParamByValue("SYCCYNBR", name);
  }
  QVString BranchName(const QVString& n) const override { return NewHostParamByKey("NCBBKNBR", n); }
  QVString BranchNumber(const QVString& name) const override {
    return NewHostParamByValue("NCBBKNBR", name);
  }
  // Codes of one or two characters give an empty name even when cities holds a row for them.
  QVString CityName(const QVString& code) const override {
    return code.size() <= 2 ? QVString() : Get(cities, code);
  }
  QVPropertyVector LcRecords(const QVString& section) const override {
    const auto it = lc.find(section);
    return it == lc.end() ? QVPropertyVector() : it->second;
  }
  QVString CompanyName(const QVString& n) const override { return Get(companies, n); }
  // Scans in key order, so of several numbers with the same name the lowest key is returned.
  QVString CompanyNumber(const QVString& name) const override {
    for (const auto& [number, value] : companies) {
      if (value == name) return number;
    }
    return QVString();
  }

 private:
  // Takes the map as const and uses find, so a look-up adds no row; an absent key and a stored
  // empty value look the same to the caller.
  static QVString Get(const std::map<QVString, QVString>& m, const QVString& key) {
    const auto it = m.find(key);
    return it == m.end() ? QVString() : it->second;
  }
  // Reverse look-up within one section. The slash belongs to the prefix, so section "AB" does not
  // match keys of "ABC". For section "SYCCYNBR", a key "SYCCYNBR/10" holding the wanted value
  // yields "10"; with duplicates the first key in order wins.
  static QVString NameOf(const std::map<QVString, QVString>& m, const QVString& section,
                         const QVString& value) {
    const std::string prefix = section + "/";
    for (const auto& [key, v] : m) {
      if (key.compare(0, prefix.size(), prefix) == 0 && v == value) {
        return QVString(key.substr(prefix.size()));
      }
    }
    return QVString();
  }
};

// A record from "name=value" pairs.
inline QVProperty Record(std::initializer_list<std::pair<const char*, const char*>> fields) {
  QVProperty r;
  for (const auto& [k, v] : fields) r[k] = v;
  return r;
}

// A table of records.
inline QVPropertyVector Rows(std::initializer_list<QVProperty> rows) {
  QVPropertyVector table;
  for (const QVProperty& row : rows) table.push_back(row);
  return table;
}
