// A table-backed EngineEnvironment for the engine's tests: store values, clock, parameter and
// city tables, own-bank words, companies, business modes and message texts in plain maps, filled
// before use and only read afterwards (so any number of threads may use one object).
//
// Translate fills "%1" of a message text with the parameter after "  ;" and gives "id: text"
// unless plain; a text whose id has no message comes back unchanged.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sdk/engine/engine_environment.h"
#include "sdk/engine/qv_expression.h"
#include "framework/types/qv_property.h"

namespace engine_test {

// A record written as a plain map in the tests' tables, and back.
using Fields = std::map<std::string, std::string>;

// Gives the engine an environment whose answers come from maps that a test fills by plain
// assignment, and converts records to and from ordinary maps so that tables of cases stay
// readable. The engine calls the overrides through the EngineEnvironment interface; most of them
// end in a search of one public map, several through the private helpers at the end. A key that is
// not found gives an empty or false result instead of an error, so a test fills just the tables
// its case needs.
inline QVProperty ToRecord(const Fields& fields) {
  QVProperty record;
  for (const auto& [name, value] : fields) record[name] = value;
  return record;
}

inline Fields ToFields(const QVProperty& record) { return Fields(record.begin(), record.end()); }

class FakeEngineEnvironment final : public EngineEnvironment {
 public:
  using Table = std::map<std::string, std::map<std::string, std::string>>;  // section -> entries
  using Pair = std::pair<std::string, std::string>;

  // ModeAlias and BusinessMode read the same rows in opposite directions, so one row serves both
  // lookups.
  struct Mode {
    std::string businessCode, mode, alias;
  };

  // Hands out the one evaluator owned by this object, so the reference is valid only as long as
  // the environment, and threads sharing the environment share the evaluator too.
  const TQVExpression& Expression() const override { return expression_; }

  std::string StoreText(const std::string& key) const override { return Find(texts, key); }
  // A flag that was never set and one set to false look the same to the caller.
  bool StoreFlag(const std::string& key) const override {
    const auto it = flags.find(key);
    return it != flags.end() && it->second;
  }
  // Returns a copy, so a caller that changes the rows leaves the stored table as it was.
  QVPropertyVector StoreTable(const std::string& key) const override {
    const auto it = tables.find(key);
    return it == tables.end() ? QVPropertyVector() : it->second;
  }
  std::string ServerDate() const override { return date; }
  std::string ServerTime() const override { return time; }

  std::string NewHostParamByKey(const std::string& s, const std::string& n) const override {
    return ByKey(newHostParams, s, n);
  }
  std::string NewHostParamByValue(const std::string& s, const std::string& v) const override {
    return ByValue(newHostParams, s, v);
  }
  std::string SysParamByKey(const std::string& s, const std::string& n) const override {
    return ByKey(sysParams, s, n);
  }
  std::string SysParamByValue(const std::string& s, const std::string& v) const override {
    return ByValue(sysParams, s, v);
  }
  std::string CityName(const std::string& code, bool newSet) const override {
    return Find(newSet ? newCities : cities, code);
  }
  // Searches by name in the order of the codes, so when two codes carry the same name the smaller
  // code is returned.
  std::string CityKey(const std::string& name, bool newSet) const override {
    for (const auto& [code, cityName] : newSet ? newCities : cities) {
      if (cityName == name) return code;
    }
    return std::string();
  }
  // Both parts must match exactly and in this order; a city stored under another province is not
  // found.
  std::string CityCode(const std::string& city, const std::string& province) const override {
    const auto it = cityCodes.find({city, province});
    return it == cityCodes.end() ? std::string() : it->second;
  }
  std::string ShortCityCode(const std::string& city, const std::string& province) const override {
    const auto it = shortCityCodes.find({city, province});
    return it == shortCityCodes.end() ? std::string() : it->second;
  }
  // A word counts wherever it occurs in the text. An empty word in the list would match every
  // text.
  bool HasOwnBankName(const std::string& text) const override {
    for (const std::string& word : ownBankWords) {
      if (text.find(word) != std::string::npos) return true;
    }
    return false;
  }
  std::string CompanyName(const std::string& number) const override {
    return Find(companies, number);
  }
  // The first matching row wins, so the order in which modes is filled matters when a code and
  // mode occur twice.
  QVString ModeAlias(const QVString& code, const QVString& mode) const override {
    for (const Mode& m : modes) {
      if (m.businessCode == code && m.mode == mode) return m.alias;
    }
    return QVString();
  }
  QVString BusinessMode(const QVString& code, const QVString& alias) const override {
    for (const Mode& m : modes) {
      if (m.businessCode == code && m.alias == alias) return m.mode;
    }
    return QVString();
  }
  QVString Translate(const QVString& text, bool plain) const override {
    // For "QVCN029  ;F" the id is the first 7 characters, "QVCN029"; the separator takes the next
    // 3, so the parameter starts at position 10. A shorter text is taken whole and does not throw.
    const std::string id = text.substr(0, 7);
    const auto message = messages.find(id);
    if (message == messages.end()) return text;
    std::string filled = message->second;
    const size_t marker = filled.find("%1");
    // With exactly 10 characters or fewer there is no parameter, and "%1" stays in the message.
    // Only the first "%1" is replaced.
    if (text.size() > 10 && marker != std::string::npos) filled.replace(marker, 2, text.substr(10));
    return plain ? filled : id + ": " + filled;
  }

  std::map<std::string, std::string> texts;
  std::map<std::string, bool> flags;
  std::map<std::string, QVPropertyVector> tables;
  // Date and time are fixed, so results that depend on the clock are the same on each run.
  std::string date = "20240315";
  std::string time = "101500";
  // Filled as section, then name, then value: with {"10", "RMB"} in a section, the lookup by key
  // turns "10" into "RMB" and the one by value turns "RMB" into "10".
  Table newHostParams;
  Table sysParams;
  std::map<std::string, std::string> cities;     // CITY: code -> name
  std::map<std::string, std::string> newCities;  // NEWCITY: code -> name
  std::map<Pair, std::string> cityCodes;         // (city, province) -> code
  std::map<Pair, std::string> shortCityCodes;
  std::vector<std::string> ownBankWords;
  std::map<std::string, std::string> companies;
  std::vector<Mode> modes;
  std::map<std::string, std::string> messages;  // id -> text with "%1"

 private:
  // Uses find because operator[] would insert the missing key, which a const map does not allow
  // and which would break concurrent reading.
  static std::string Find(const std::map<std::string, std::string>& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
  }
  static std::string ByKey(const Table& table, const std::string& section,
                           const std::string& name) {
    const auto it = table.find(section);
    return it == table.end() ? std::string() : Find(it->second, name);
  }
  // Scans the section in the order of its names, so the first name in sorting order wins when
  // several hold the same value.
  static std::string ByValue(const Table& table, const std::string& section,
                             const std::string& value) {
    const auto it = table.find(section);
    if (it == table.end()) return std::string();
    for (const auto& [name, entry] : it->second) {
      if (entry == value) return name;
    }
    return std::string();
  }

  TQVExpression expression_;
};

}  // namespace engine_test
