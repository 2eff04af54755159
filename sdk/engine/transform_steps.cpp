/*
 * Rewrites the fields of one record by running a list of items, each naming a source field, a
 * target field and a transform type. ApplyTransforms tests the item rule, finds the type in a
 * constant table and hands the function a TransformItem that refers to the record. Most entries
 * only compute a text, and Writing stores it in the target; the business mode entry writes for
 * itself because it must check the record afterwards. Items share the record, so a later item sees
 * what earlier ones wrote, and list order matters.
 */
#include "sdk/engine/transform_steps.h"

#include <functional>
#include <map>
#include <string>

#include "framework/text/amount_text.h"
#include "framework/types/t_exception.h"

namespace {

// One item as a transform sees it: its attributes, the record and the untrimmed source value.
struct TransformItem {
  // All members are references, so an item is valid only during the call it is built for and must
  // not be kept.
  const EngineEnvironment& environment;
  QVProperty& record;
  const DefinitionItems& attributes;
  const QVString& source;

  const std::string& Attribute(const char* name) const { return ItemValue(attributes, name); }
  void Write(const QVString& result) const { record[Attribute("TO_FIELD")] = result; }
};

using Transform = std::function<void(const TransformItem&)>;

// A transform that writes one result computed from the item.
Transform Writing(std::function<QVString(const TransformItem&)> result) {
  // The function is captured by value because the returned transform lives on in the static table.
  return [result](const TransformItem& item) { item.Write(result(item)); };
}

void ConvertAndCheckBusinessMode(const TransformItem& item) {
  // A copy of the attribute: the conversion may replace a blank code with the record's BUSCOD, and
  // the check below then uses that same code.
  QVString businessCode = item.Attribute("OTHER_PARAM");
  ConvertBusinessMode(item.environment, item.record, item.Attribute("FROM_FIELD"),
                      item.Attribute("TO_FIELD"), businessCode);
  QVString error;
  // The check runs after the write and looks at BUSMOD first. With source MODALS, target BUSMOD
  // and an unknown alias, the conversion leaves BUSMOD empty, so the check falls to the alias and
  // raises "SDKCM02". An unknown mode in BUSMOD raises "SDKCM04".
  if (!CheckBusinessMode(item.environment, item.record, businessCode, error)) {
    throw TException(error);
  }
}

QVString CityCode(const TransformItem& item) {
  const QVString province = item.record[item.Attribute("OTHER_PARAM")];
  const std::string code = item.environment.CityCode(item.source, province);
  // The short code is asked for only when the full look-up finds nothing.
  return code.empty() ? item.environment.ShortCityCode(item.source, province) : code;
}

const std::map<std::string, Transform>& Transforms() {
  static const std::map<std::string, Transform> transforms = {
      {"GET_PARAM_VALUE", Writing([](const TransformItem& item) {
         return LookupParameter(item.environment, item.source, item.Attribute("PARAM_NAME"),
                                item.Attribute("PARAM_FILE"), false);
       })},
      {"GET_PARAM_KEY", Writing([](const TransformItem& item) {
         return LookupParameter(item.environment, item.source, item.Attribute("PARAM_NAME"),
                                item.Attribute("PARAM_FILE"), true);
       })},
      {"CONVERT_BUSMOD", ConvertAndCheckBusinessMode},
      {"GET_CITY_CODE", Writing(CityCode)},
      {"CONVERT_BANK_FLAG", Writing([](const TransformItem& item) {
         return QVString(item.environment.HasOwnBankName(item.source) ? "Y" : "N");
       })},
      {"FORMAT_RATE",
       Writing([](const TransformItem& item) { return QVString(FormatINRT(item.source, true)); })},
      {"GET_FIRM_NAME", Writing([](const TransformItem& item) {
         return QVString(item.environment.CompanyName(item.source));
       })},
      {"CONVERT_ERRCOD", Writing([](const TransformItem& item) {
         return item.environment.Translate(item.source, item.Attribute("OTHER_PARAM") == "TRUE");
       })},
  };
  return transforms;
}

using Lookup = std::function<std::string(const EngineEnvironment&, const std::string& section,
                                         const std::string& value, bool byValue)>;

// Both directions of a table sit in one entry, chosen by byValue. The two city entries differ only
// in the newSet flag they pass on.
const std::map<std::string, Lookup>& ParameterTables() {
  static const std::map<std::string, Lookup> tables = {
      {"NEWHOSTPARAM",
       [](const EngineEnvironment& e, const std::string& section, const std::string& value,
          bool byValue) {
         return byValue ? e.NewHostParamByValue(section, value)
                        : e.NewHostParamByKey(section, value);
       }},
      {"SYSPARAM",
       [](const EngineEnvironment& e, const std::string& section, const std::string& value,
          bool byValue) {
         return byValue ? e.SysParamByValue(section, value) : e.SysParamByKey(section, value);
       }},
      {"CITY",
       [](const EngineEnvironment& e, const std::string&, const std::string& value, bool byValue) {
         return byValue ? e.CityKey(value, false) : e.CityName(value, false);
       }},
      {"NEWCITY",
       [](const EngineEnvironment& e, const std::string&, const std::string& value, bool byValue) {
         return byValue ? e.CityKey(value, true) : e.CityName(value, true);
       }},
  };
  return tables;
}

}  // namespace

bool TransformItemRuns(QVProperty& record, const DefinitionItems& item) {
  const std::string& from = ItemValue(item, "FROM_FIELD");
  const std::string& to = ItemValue(item, "TO_FIELD");
  if (record[from].Trim().empty()) return false;
  // With source A and target B, a filled B stops the item and a blank B lets it run. With A as
  // both, the first test lets it run although the target is filled.
  return to == from || record[to].Trim().empty();
}

void ApplyTransforms(const EngineEnvironment& environment, QVProperty& record,
                     const DefinitionItemList& items) {
  for (const DefinitionItems& attributes : items) {
    // This comes before the type look-up, so even an item of a type not in the table leaves its
    // two fields in the record.
    if (!TransformItemRuns(record, attributes)) continue;
    const auto transform = Transforms().find(ItemValue(attributes, "TRANSFORM_TYPE"));
    if (transform == Transforms().end()) continue;
    // A copy, so that an in-place transform does not change its own source text when it writes the
    // target.
    const QVString source = record[ItemValue(attributes, "FROM_FIELD")];
    transform->second(TransformItem{environment, record, attributes, source});
  }
}

QVString LookupParameter(const EngineEnvironment& environment, const QVString& value,
                         const QVString& section, const QVString& table, bool byValue) {
  const auto lookup = ParameterTables().find(table);
  // Table names match exactly. An unknown one gives empty text, which GET_PARAM_VALUE and
  // GET_PARAM_KEY then write to the target like any other result.
  if (lookup == ParameterTables().end()) return QVString();
  return lookup->second(environment, section, value, byValue);
}

void ConvertBusinessMode(const EngineEnvironment& environment, QVProperty& record,
                         const QVString& source, const QVString& target, QVString& businessCode) {
  if (businessCode.Trim().empty()) businessCode = record["BUSCOD"];
  if (businessCode.Trim().empty()) return;
  // Copied before the write because source and target may be the same field.
  const QVString value = record[source];
  // The field's name, not its content, decides the direction: "BUSMOD" gives an alias, any other
  // source is taken to hold an alias and gives a mode.
  record[target] = source == "BUSMOD" ? environment.ModeAlias(businessCode, value)
                                      : environment.BusinessMode(businessCode, value);
}

bool CheckBusinessMode(const EngineEnvironment& environment, QVProperty& record,
                       QVString& businessCode, QVString& error) {
  const QVString mode = record["BUSMOD"].Trim();
  const QVString alias = record["MODALS"].Trim();
  if (mode.empty() && alias.empty()) {
    error = "SDKBP01";
    return false;
  }
  if (businessCode.empty()) businessCode = record["BUSCOD"];
  if (businessCode.empty()) {
    error = "SDKCM01";
    return false;
  }
  // A given mode decides alone; an alias beside it is not compared with it.
  if (!mode.empty()) {
    if (!environment.ModeAlias(businessCode, mode).empty()) return true;
    error = "SDKCM04";
    return false;
  }
  // The user's table serves as the test: a non-empty answer means that the alias is known for this
  // business code.
  if (!environment.BusinessMode(businessCode, alias).empty()) return true;
  error = "SDKCM02";
  return false;
}
