// The terms of TQVExpression: literals, fields and the string functions.
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "sdk/engine/expression_run.h"
#include "framework/types/t_exception.h"

namespace errors = expression_errors;

namespace {

// The size test keeps a lone quote, which is both first and last byte, from counting as quoted;
// callers then cut size - 2 bytes.
bool IsQuoted(const QVString& text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

QVString Quoted(const QVString& text) { return "\"" + text + "\""; }

// A decimal whole number with an optional sign that fits 32 bits; raises the substring family's
// text otherwise, naming the text as the platform's conversion does.
int ParseInteger(const QVString& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars takes a minus sign but no plus sign, so the plus is skipped by hand.
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Refuses empty text, a lone "+", values past 32 bits such as "2147483648", and trailing
  // characters as in "12a".
  if (first == last || error != std::errc() || end != last) {
    throw TException(errors::kArgumentNotInteger + ("'" + text + "' is not a valid integer value"));
  }
  return value;
}

using OneArgumentFunction = std::function<QVString(const QVString&)>;

// The functions of one argument, applied to the resolved argument text.
const std::map<std::string, OneArgumentFunction>& OneArgumentFunctions() {
  static const std::map<std::string, OneArgumentFunction> functions = {
      {"QVSTRING_SIZE", [](const QVString& text) { return QVString::FromInt(text.size()); }},
      {"QVSTRING_TRIM", [](const QVString& text) { return text.Trim(); }},
      {"QVSTRING_LOWER", [](const QVString& text) { return text.LowerCase(); }},
      {"QVSTRING_UPPER", [](const QVString& text) { return text.UpperCase(); }},
  };
  // Built once on first use and only read afterwards, so evaluations on several threads can share
  // it.
  return functions;
}

constexpr char kSubstring[] = "QVSTRING_SUBSTR";

}  // namespace

QVString ExpressionRun::ResolveFunctionArgument(const QVString& argument, QVProperty& record) {
  if (IsQuoted(argument)) return argument.substr(1, argument.size() - 2);
  return record[argument];
}

// With ACC holding "12345678", the arguments "ACC,2,3" give "345", and "ACC,2" takes the remaining
// 8 - 2 = 6 bytes, "345678". Positions count bytes from 0.
QVString ExpressionRun::Substring(const QVString& arguments, QVProperty& record) {
  const QVStringVector pieces = arguments.Split(",", false);
  if (pieces.size() != 2 && pieces.size() != 3) throw TException(errors::kArgumentCount);
  const QVString text = ResolveFunctionArgument(pieces[0], record);
  const int size = static_cast<int>(text.size());
  const int start = ParseInteger(pieces[1].Trim());
  const int length = pieces.size() == 3 ? ParseInteger(pieces[2].Trim()) : size - start;
  // A start equal to the size is allowed and gives empty text; past it, substr would raise
  // std::out_of_range instead of a TException.
  if (start < 0 || start > size) throw TException(errors::kStartOutOfRange);
  // A negative length means up to the end, and a length past the end is cut there.
  return text.substr(start, length < 0 ? std::string::npos : static_cast<size_t>(length));
}

// The result is quoted so that the next pass of EvaluateTerm takes it as literal text and not as a
// field name.
QVString ExpressionRun::ApplyStringFunction(const QVString& name, const QVString& arguments,
                                            QVProperty& record) {
  if (name == kSubstring) return Quoted(Substring(arguments, record));
  const auto& functions = OneArgumentFunctions();
  const auto function = functions.find(name);
  if (function == functions.end()) throw TException(errors::kUnknownFunction);
  return Quoted(function->second(ResolveFunctionArgument(arguments, record)));
}

// Works from the inside out. With NAME holding " ab ", QVSTRING_SIZE{QVSTRING_TRIM{NAME}} becomes
// QVSTRING_SIZE{"ab"}, then "2" in quotes, which the third pass returns without them.
QVString ExpressionRun::EvaluateTerm(QVString term, QVProperty& record, bool withConstants) {
  // Each pass resolves the innermost call and evaluates the rewritten term again.
  for (;;) {
    // Every pass is charged to the run's budget, which bounds this loop.
    Step();
    if (withConstants) {
      const auto constant = constants_.find(term);
      if (constant != constants_.end()) return constant->second;
    }
    if (IsQuoted(term)) return term.substr(1, term.size() - 2);
    if (!ContainsStringFunction(term)) return record[term];

    const size_t close = term.find('}');
    if (close == std::string::npos) throw TException(errors::kMissingRightBrace);
    // The first "}" and the nearest "{" before it enclose a call with no further call inside, so
    // its arguments are ready to use.
    const size_t open = term.rfind('{', close);
    if (open == std::string::npos) throw TException(errors::kMissingLeftBrace);
    const QVString arguments = QVString(term.substr(open + 1, close - open - 1)).Trim();
    QVString name = QVString(term.substr(0, open)).Trim();
    QVString prefix;
    // Text up to the last brace belongs to the enclosing call and is put back unchanged around the
    // result.
    if (const size_t brace = name.find_last_of("{}"); brace != std::string::npos) {
      prefix = name.substr(0, brace + 1);
      name = name.substr(brace + 1);
    }
    const QVString tail = term.substr(close + 1);
    term = prefix + ApplyStringFunction(name, arguments, record) + tail;
    // Once rewritten, the term is also looked up among the constants, whatever the caller asked
    // for.
    withConstants = true;
  }
}
