// Fuzz target of the expression evaluator: any bytes are a condition (and, from the first line
// break on, an IF_VALUE term) evaluated against a fixed record. An evaluation either gives a value
// or raises TException with a non-empty text; it never crashes, never raises anything else, gives
// the same result twice, and never changes the caller's record. Built by tools/run_fuzz.sh with
// clang's libFuzzer; links the sdk library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/engine/qv_expression.h"
#include "framework/types/t_exception.h"

namespace {

QVProperty Record() {
  QVProperty record;
  record["A"] = "x";
  record["B"] = "12.5";
  record["NAME"] = "  abc  ";
  record["BRACES"] = "}{\"QVSTRING_SIZE{A}";
  record["CONST_QVSTRING1"] = "field";
  return record;
}

// "T" or "F" for a value, "E" and the text for a failure.
std::string Condition(const TQVExpression& expression, const QVProperty& record,
                      const QVString& text) {
  try {
    return expression.Evaluate(record, text) ? "T" : "F";
  } catch (const TException& e) {
    if (e.GetMessage().empty()) std::abort();  // a failure always says why
    return "E" + e.GetMessage();
  }
}

std::string Term(const TQVExpression& expression, QVProperty& record, const QVString& text) {
  try {
    return "V" + expression.EvaluateTerm(text, record);
  } catch (const TException& e) {
    if (e.GetMessage().empty()) std::abort();
    return "E" + e.GetMessage();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TQVExpression expression;
  static const QVProperty original = Record();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lineBreak = input.find('\n');
  const QVString condition = input.substr(0, lineBreak);

  const QVProperty record = original;
  const std::string first = Condition(expression, record, condition);
  if (Condition(expression, record, condition) != first) std::abort();
  if (record != original) std::abort();

  if (lineBreak != std::string::npos) {
    QVProperty live = original;
    const QVString term = input.substr(lineBreak + 1);
    const std::string value = Term(expression, live, term);
    QVProperty again = original;
    if (Term(expression, again, term) != value) std::abort();
  }
  return 0;
}
