/*
 * Fills fields of a record with default values as a list of definition items prescribes.
 * ApplyDefaultValues walks the items in order and picks each one's effect from a table keyed by
 * DEFAULT_TYPE; the effects take their value from a session variable or literal, from another
 * field of the record or packet, or from an expression. All items write to the same record, so a
 * later item sees what earlier ones stored.
 */
#include "sdk/engine/default_values.h"

#include <functional>
#include <map>
#include <string>

#include "sdk/engine/session_variables.h"
#include "framework/types/container_codec.h"
#include "framework/types/t_exception.h"

namespace {

bool IsBlank(const QVString& value) { return value.Trim().empty(); }

// One default item as the step reads it.
struct DefaultItem {
  const EngineEnvironment& environment;
  const QVIniPlus& packet;
  QVProperty& record;
  const DefinitionItems& entries;

  const std::string& Entry(const char* name) const { return ItemValue(entries, name); }
  QVString& Field() const { return record[Entry("ITEM_NAME")]; }
  // The value is written even when it resolves to an empty text, so a fixed default can clear a
  // field.
  void FillWithValue() const { Field() = ResolveDefaultValue(environment, Entry("DEFAULT_VALUE")); }
  void FillWithSame() const {
    // The source is resolved before the target field is looked up, because ResolveSameValue
    // indexes the same record.
    const QVString same = ResolveSameValue(packet, record, Entry("DEFAULT_VALUE"));
    Field() = same;
  }
};

// A kind's effect; false with error set when the step must end.
using DefaultKind = std::function<bool(const DefaultItem&, QVString& error)>;

const std::map<std::string, DefaultKind>& DefaultKinds() {
  static const std::map<std::string, DefaultKind> kinds = {
      {"DEFAULT_EMPTY",
       [](const DefaultItem& item, QVString&) {
         if (IsBlank(item.Field())) item.FillWithValue();
         return true;
       }},
      {"DEFAULT_FIX",
       [](const DefaultItem& item, QVString&) {
         item.FillWithValue();
         return true;
       }},
      {"DEFAULT_SAME",
       [](const DefaultItem& item, QVString&) {
         item.FillWithSame();
         return true;
       }},
      {"DEFAULT_SAME_EMPTY",
       [](const DefaultItem& item, QVString&) {
         if (IsBlank(item.Field())) item.FillWithSame();
         return true;
       }},
      {"DEFAULT_IF",
       [](const DefaultItem& item, QVString& error) {
         // EvaluateCondition returns false both for an unmet condition and for a failed
         // evaluation; only the text tells them apart. A fresh variable keeps an older text in
         // error from passing for a failure.
         QVString failure;
         if (EvaluateCondition(item.environment, item.record, item.Entry("IF_CONDITION"),
                               failure)) {
           AssignIfValues(item.environment, item.record, item.Entry("IF_VALUE"));
           return true;
         }
         if (failure.empty()) return true;
         error = failure;
         return false;
       }},
  };
  return kinds;
}

// The value of field of the first record of records whose key field equals wanted.
QVString MatchingField(const QVPropertyVector& records, const QVString& key, const QVString& wanted,
                       const QVString& field) {
  for (const QVProperty& candidate : records) {
    if (candidate.GetValue(key) == wanted) return candidate.GetValue(field);
  }
  return QVString();
}

}  // namespace

bool ApplyDefaultValues(const EngineEnvironment& environment, const QVIniPlus& packet,
                        QVProperty& record, const DefinitionItemList& items, bool firstPass,
                        QVString& error) {
  for (const DefinitionItems& entries : items) {
    // The first pass runs only the items marked "Y", while the other pass runs all of them, marked
    // ones included. A marked DEFAULT_FIX item is therefore assigned in both passes.
    if (firstPass && ItemValue(entries, "DO_BEFORE_TRANSFORM") != "Y") continue;
    const auto kind = DefaultKinds().find(ItemValue(entries, "DEFAULT_TYPE"));
    // An item of an unknown kind is skipped and does not end the step.
    if (kind == DefaultKinds().end()) continue;
    const DefaultItem item{environment, packet, record, entries};
    // A failure stops the walk, but values assigned by earlier items stay in the record.
    if (!kind->second(item, error)) return false;
  }
  return true;
}

QVString ResolveDefaultValue(const EngineEnvironment& environment, const QVString& value) {
  QVString variable;
  if (ResolveSessionVariable(environment, value, variable)) return variable;
  // Quotes mark a literal whose outer blanks count: the five characters "ab " in quotes give ab
  // and a blank. The size check keeps a lone quote, which is both first and last character, from
  // being stripped.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The number of colon-separated pieces selects the source. "A" reads field A of the current
// record, "S:F" reads field F of the first record of section S, and "S:K:F" finds the first record
// of S whose K equals the current record's K and takes its F. Without a match, or with another
// number of pieces, the result is empty.
QVString ResolveSameValue(const QVIniPlus& packet, QVProperty& record, const QVString& reference) {
  CodecStringList pieces;
  StringToVector(reference, ":", pieces);
  switch (pieces.size()) {
    case 1:
      return record[pieces[0]];
    case 2:
      return packet.GetField(pieces[0], pieces[1], 0);
    case 3: {
      const QVString& wanted = record[pieces[1]];
      QVPropertyVector section;
      packet.GetVecProperty(section, pieces[0]);
      return MatchingField(section, pieces[1], wanted, pieces[2]);
    }
    default:
      return QVString();
  }
}

bool EvaluateCondition(const EngineEnvironment& environment, const QVProperty& record,
                       const QVString& condition, QVString& error) {
  try {
    return environment.Expression().Evaluate(record, condition.Trim());
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
}

void AssignIfValues(const EngineEnvironment& environment, QVProperty& record,
                    const QVString& ifValue) {
  for (const QVString& piece : ifValue.Split(" ;", false)) {
    // Only the first equals sign separates target from expression, so the expression may contain
    // more of them.
    const size_t equals = piece.find('=');
    if (equals == std::string::npos) continue;
    const QVString target = QVString(piece.substr(0, equals)).Trim();
    const QVString expression = QVString(piece.substr(equals + 1)).Trim();
    QVString joined;
    // Term results are joined as text, not added: terms giving 1 and 2 store 12. The assignment
    // follows at once, so in "X=A +B ;Y=X" the second piece is evaluated against a record that
    // already holds the new X.
    for (const QVString& term : expression.Split(" +", false)) {
      joined += environment.Expression().EvaluateTerm(term, record);
    }
    record[target] = joined;
  }
}
