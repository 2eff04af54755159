// DataProcessor: CheckFormat and the value tests of its rules.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/packets/data_processor.h"
#include "qvplatform/literal_text.h"
#include "framework/resources/message_texts.h"
#include "framework/text/amount_text.h"
#include "framework/text/validators.h"
#include "framework/types/container_codec.h"

namespace {

constexpr char kFieldSeparator[] = " ;";
constexpr char kRecordSeparator[] = "\r\n";
// A message id and its parameters, in the form the message texts fill in.
constexpr char kParametersMark[] = "  ;";
constexpr char kParameterSeparator[] = " ;";

// The first parameter follows the two-blank mark and the later ones the one-blank separator:
// QVFR025 with Amount, 2 and digits becomes "QVFR025  ;Amount ;2 ;digits".
std::string Composed(const std::string& id, const std::vector<std::string>& parameters = {}) {
  std::string text = id;
  for (size_t i = 0; i < parameters.size(); ++i) {
    text += (i == 0 ? kParametersMark : kParameterSeparator) + parameters[i];
  }
  return text;
}

// Words of bank and institution names: simplified (GBK) and traditional (BIG5) forms.
const std::vector<std::string>& BankWords() {
  // Built on the first call and shared from then on; initialization of a local static is
  // thread-safe, and the list is not changed afterwards.
  static const std::vector<std::string> words = [] {
    const std::pair<std::u8string_view, std::u8string_view> pairs[] = {
        {u8"行", u8"行"},
        {u8"信用社", u8"信用社"},
        {u8"合作社", u8"合作社"},
        {u8"联社", u8"聯社"},
        {u8"信托", u8"信託"},
        {u8"金库", u8"金庫"},
        {u8"农信社", u8"農信社"},
        {u8"结算公司", u8"結算公司"},
        {u8"邮政储汇", u8"郵政儲匯"},
        {u8"局", u8"局"},
        {u8"所", u8"所"},
        {u8"中国银联", u8"中國銀聯"},
        {u8"财务公司", u8"財務公司"},
        {u8"财务有限公司", u8"財務有限公司"},
        {u8"中国外汇交易中心", u8"中國外匯交易中心"},
        {u8"信托投资公司", u8"信託投資公司"},
        {u8"电子联行转换中心", u8"電子聯行轉換中心"},
        {u8"中国人民银行国库", u8"中國人民銀行國庫"},
        {u8"支付系统收费专户", u8"支付系統收費專戶"},
        {u8"中银香港", u8"中銀香港"},
        {u8"分理处", u8"分理處"},
        {u8"公开市场业务操作室", u8"公開市場業務操作室"},
        {u8"清算", u8"清算"},
    };
    std::vector<std::string> all;
    for (const auto& [simplified, traditional] : pairs) {
      // Both encodings go into one list because IsBankName receives bare bytes with nothing to
      // tell which charset they are in.
      all.push_back(platform::Cp936(simplified));
      all.push_back(platform::Cp950(traditional));
    }
    return all;
  }();
  return words;
}

const std::vector<std::string>& DistrictNames() {
  static const std::vector<std::string> names = {
      platform::Cp936(u8"北京市"), platform::Cp936(u8"上海市"), platform::Cp936(u8"重庆市"),
      platform::Cp936(u8"天津市"), platform::Cp950(u8"北京市"), platform::Cp950(u8"上海市"),
      platform::Cp950(u8"重慶市"), platform::Cp950(u8"天津市")};
  return names;
}

bool IsPositiveAmount(const std::string& value) {
  // The form is tested first, so CurrencyToDouble sees only text that IsCurrency accepted.
  return IsCurrency(value) && CurrencyToDouble(value) > 0.0;
}

// A test for the whole value and the message id reported when it fails. Unlike the presence, kind
// and length faults, these ids are sent without the field's label.
struct ContentRule {
  std::function<bool(const std::string&)> test;
  const char* failure;
};

// The content tests by effective rule; "JGT0" first tests the amount form ("QVFR027").
const std::map<std::string, ContentRule>& ContentRules() {
  // Looked up with the part of the rule before any "^". A rule without an entry here puts no
  // demand on the content.
  static const std::map<std::string, ContentRule> rules = {
      {"J", {IsCurrency, "QVFR027"}},
      {"JGT0", {IsPositiveAmount, "QVFR028"}},
      {"D", {IsDate, "QVFR029"}},
      {"E", {IsEmail, "QVFR030"}},
      {"P", {IsProvince, "QVFR031"}},
      {"I", {IsCity, "QVFR032"}},
      {"T", {IsTime, "QVFR033"}},
      {"B", {DataProcessor::IsBankName, "QVFR034"}},
      {"SAL_ACC", {DataProcessor::IsSAL_ACC, "QVFR035"}},
  };
  return rules;
}

// The outcome of one field's checks: the composed text of its fault, or none.
struct FieldCheck {
  // The members are references, so the object must not outlive the record, definition and
  // localizer it was made from; CheckFormat uses it as a temporary within one statement.
  const DataProcessor::Record& record;
  const std::string& name;
  const FldDef& definition;
  const DataProcessor::MessageLocalizer& localize;

  // The composed fault; empty when the field passes or is skipped.
  std::string Fault() const {
    // A copy, because a rule such as "I^PROV" is cut down to "I" for the rest of the checks, while
    // "PROV" names the other field to look at.
    std::string rule = definition.rule;
    if (rule.find('^') != std::string::npos) {
      CodecStringList pieces;
      StringToVector(rule, "^", pieces);
      rule = pieces[0];
      // A city field beside a municipality may stay empty: the municipality is its own city.
      const auto reference = record.find(pieces[1]);
      if (rule == "I" && reference != record.end() &&
          DataProcessor::IsDistrict(reference->second) && Value().empty()) {
        // Returns ahead of the presence test, so a mandatory city field may even be absent here:
        // Value gives the empty text for that case too.
        return std::string();
      }
    }
    const std::string& label = definition.label;
    const bool present = record.count(name) != 0;
    if (!definition.optional && !present) return Composed("QVFR018", {label});
    // Depends on the definition alone: short of the municipality case above, a mandatory field
    // defined with a least length of 0 fails in every record, whatever its value.
    if (!definition.optional && definition.minLen == 0) return Composed("QVFR019", {label});
    const std::string value = Value();
    // The least length of an optional field therefore applies only once a value is given.
    if (definition.optional && value.empty()) return std::string();

    // The localized word for the kind of characters, used as the last parameter of the two length
    // messages. It is fetched in plain form because it is placed inside another message. Rule "L"
    // counts only when the type is neither "N" nor "C".
    std::string kind;
    if (definition.type == "N") {
      if (!IsAllDigit(value)) return Composed("QVFR020", {label});
      kind = localize("QVFR021", true);
    } else if (definition.type == "C") {
      kind = localize("QVFR022", true);
    } else if (rule == "L") {
      kind = localize("QVFR023", true);
    } else {
      return Composed("QVFR024", {label});
    }
    // Both bounds are allowed values: with 2 and 4, a value of 4 bytes passes, 1 byte gives
    // QVFR025 and 5 bytes give QVFR026.
    const int32_t length = static_cast<int32_t>(value.size());
    if (length < definition.minLen) {
      return Composed("QVFR025", {label, std::to_string(definition.minLen), kind});
    }
    if (length > definition.maxLen) {
      return Composed("QVFR026", {label, std::to_string(definition.maxLen), kind});
    }
    const auto content = ContentRules().find(rule);
    if (content == ContentRules().end()) return std::string();
    // Tells a malformed amount (QVFR027) from a well-formed one that is not above zero, which
    // falls to the table's QVFR028.
    if (rule == "JGT0" && !IsCurrency(value)) return Composed("QVFR027");
    return content->second.test(value) ? std::string() : Composed(content->second.failure);
  }

  // An absent field and an empty one look the same here, which is why Fault asks the record itself
  // about presence.
  std::string Value() const {
    const auto field = record.find(name);
    return field == record.end() ? std::string() : field->second;
  }
};

}  // namespace

std::string DataProcessor::CatalogueMessage(const std::string& text, bool plain) {
  return CurrentMessageText(text, !plain);
}

bool DataProcessor::CheckFormat(const std::string& text, const std::string& format,
                                std::vector<std::string>& errors, int section,
                                const MessageLocalizer& localize) const {
  if (text.empty()) return true;
  // Sections are keyed by text, so the number 20 finds the section "20"; one whose name is not a
  // number cannot be checked this way.
  const FormatFields* fields = FindFormat(std::to_string(section), format);
  if (fields == nullptr) {
    errors.push_back(localize(Composed("QVFR017", {format}), false));
    return false;
  }
  std::string records = text;
  // Takes off one final line break, CR LF or a bare LF; a second one before it stays in the text.
  if (!records.empty() && records.back() == '\n') {
    records.pop_back();
    if (!records.empty() && records.back() == '\r') records.pop_back();
  }
  std::vector<Record> parsed;
  // Takes the leading "#" line away from the records; its contents are not used afterwards.
  Record header;
  StringToVecMapEx(records, parsed, header, kFieldSeparator, kRecordSeparator);

  bool allPassed = true;
  for (const Record& record : parsed) {
    std::string message;
    // Stops at the first fault, so a record gives at most one message even when several fields are
    // wrong.
    for (const auto& [name, definition] : *fields) {
      const std::string fault = FieldCheck{record, name, definition, localize}.Fault();
      if (fault.empty()) continue;
      message = localize(fault, false);
      allPassed = false;
      break;
    }
    // Appended for passing records too, as the empty text, so that the entries added by this call
    // line up with the records in order. Entries already in errors are kept.
    errors.push_back(message);
  }
  return allPassed;
}

bool DataProcessor::IsBankName(const std::string& value) {
  const std::vector<std::string>& words = BankWords();
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
    return value.find(word) != std::string::npos;
  });
}

bool DataProcessor::IsSAL_ACC(const std::string& value) {
  return value.size() == 12 || value.size() == 14 || value.size() == 16;
}

bool DataProcessor::IsDistrict(const std::string& value) {
  const std::vector<std::string>& names = DistrictNames();
  // The whole value must match, so a name with a blank or a district after it is not found,
  // whereas IsBankName accepts its words anywhere.
  return std::find(names.begin(), names.end(), value) != names.end();
}
