/*
 * Decides conditions by rewriting their text until only TRUE or FALSE is left, and hands single
 * terms to the term evaluator. Both public calls check the length and then build an ExpressionRun
 * of their own, which keeps the step count, nesting depth and literal constants of that one
 * evaluation. EvaluateCondition drives the work: it swaps the literals for names once, picks one
 * construct per pass and calls itself for that construct's parts. A text without logical operators
 * goes to EvaluateComparison, which reads both operands through EvaluateTerm.
 */
#include "sdk/engine/qv_expression.h"

#include <string>

#include "sdk/engine/expression_run.h"
#include "framework/types/t_exception.h"

namespace errors = expression_errors;

namespace {

constexpr char kTrue[] = "TRUE";
constexpr char kFalse[] = "FALSE";
constexpr char kConstantPrefix[] = "CONST_QVSTRING";
constexpr char kListSeparator[] = " ;";
// The parts that a rewrite evaluates hold no parentheses, so real texts nest at most four
// levels; the bound only guards against a text this reasoning missed.
constexpr int kMaxNesting = 16;

// All three are two bytes long, and EvaluateCondition relies on that where it steps over an
// operator with + 2.
const QVString kAnd = "&&";
const QVString kOr = "||";
const QVString kNot = "!!";

const char* Word(bool value) { return value ? kTrue : kFalse; }

// The text is trimmed at the top of each pass, so an operator followed only by blanks also counts
// as standing at the end.
bool EndsAt(const QVString& text, size_t position, size_t length) {
  return position + length == text.size();
}

// One resolved construct: its truth value and the text on either side of it.
struct Rewrite {
  bool value = false;
  QVString left;
  QVString right;
};

}  // namespace

TQVExpression::TQVExpression()
    : logicalOperators("&& ;|| ;!! ;( ;)", kListSeparator, false),
      comparisonOperators("== ;!= ;<= ;< ;>= ;>", kListSeparator, false),
      stringFunctions(
          "QVSTRING_SIZE ;QVSTRING_SUBSTR ;QVSTRING_LOWER ;QVSTRING_UPPER ;QVSTRING_TRIM",
          kListSeparator, false) {}

bool TQVExpression::Evaluate(const QVProperty& record, const QVString& expression) const {
  if (expression.size() > kMaxExpressionLength) throw TException(errors::kTooLong);
  QVProperty copy = record;
  ExpressionRun run(*this);
  return run.EvaluateCondition(expression, copy);
}

QVString TQVExpression::EvaluateTerm(const QVString& term, QVProperty& record) const {
  if (term.size() > kMaxExpressionLength) throw TException(errors::kTooLong);
  ExpressionRun run(*this);
  // False here, true for comparison operands: ExtractConstants has not run for a lone term, so
  // there are no constant names to look up.
  return run.EvaluateTerm(term, record, false);
}

// The count belongs to the run, so nested EvaluateCondition calls add to the same total. Step
// 10000 is still allowed, step 10001 throws.
void ExpressionRun::Step() {
  if (++steps_ > kMaxExpressionSteps) throw TException(errors::kTooComplex);
}

bool ExpressionRun::ContainsAny(const QVStringVector& list, const QVString& text) {
  return !FindFirstContained(list, text).empty();
}

// The order of the list decides, not the position in the text: for A>=B the list offers ">="
// before ">" is tried. An empty result means that no element occurs.
QVString ExpressionRun::FindFirstContained(const QVStringVector& list, const QVString& text) {
  for (const QVString& element : list) {
    if (text.find(element) != std::string::npos) return element;
  }
  return QVString();
}

bool ExpressionRun::ContainsStringFunction(const QVString& text) const {
  return ContainsAny(expression_.StringFunctions(), text);
}

// Pairs the quotes from left to right: A=="x" && B=="y z" becomes A==CONST_QVSTRING1 &&
// B==CONST_QVSTRING2. False when the last quote has no partner; the pairs before it are replaced
// by then.
bool ExpressionRun::ExtractConstants(QVString& text) {
  int count = 0;
  size_t search = 0;
  size_t open = std::string::npos;
  for (;;) {
    const size_t quote = text.find('"', search);
    if (quote == std::string::npos) return open == std::string::npos;
    if (open == std::string::npos) {
      open = quote;
      search = quote + 1;
      continue;
    }
    const QVString name = kConstantPrefix + std::to_string(++count);
    constants_[name] = text.substr(open + 1, quote - open - 1);
    text.replace(open, quote - open + 1, name);
    // The replacement changed the length of the text ("x" with its quotes is 3 bytes, its name
    // 15), so the search goes on right behind the inserted name.
    search = open + name.size();
    open = std::string::npos;
  }
}

bool ExpressionRun::EvaluateComparison(QVProperty& record, const QVString& text, QVString& result) {
  if (text.size() < 3) return false;
  const QVStringVector& operators = expression_.ComparisonOperators();
  const QVString op = FindFirstContained(operators, text);
  if (op.empty()) return false;
  const size_t at = text.find(op);
  const QVString right = text.substr(at + op.size());
  // An empty right side or a second operator in it makes no comparison: A==B==C leaves B==C on the
  // right and is refused before an operand is read.
  if (right.empty() || ContainsAny(operators, right)) return false;
  const QVString leftValue = EvaluateTerm(QVString(text.substr(0, at)).Trim(), record, true);
  const QVString rightValue = EvaluateTerm(right.Trim(), record, true);

  bool holds = false;
  if (op == "==") {
    holds = leftValue == rightValue;
  } else if (op == "!=") {
    holds = leftValue != rightValue;
  } else {
    const double l = leftValue.ToDouble();
    const double r = rightValue.ToDouble();
    if (op == "<") holds = l < r;
    if (op == "<=") holds = l <= r;
    if (op == ">") holds = l > r;
    if (op == ">=") holds = !(l < r);
  }
  result = Word(holds);
  return true;
}

bool ExpressionRun::EvaluateCondition(QVString text, QVProperty& record) {
  if (++depth_ > kMaxNesting) throw TException(errors::kTooComplex);
  // Lowers the depth on every way out, a TException included, so that calls made one after the
  // other do not add up to kMaxNesting.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};

  // Each pass resolves one construct and evaluates the rewritten text again.
  for (;;) {
    Step();
    text = text.Trim();
    // The flag stays set for the whole run, so only the first pass of the outermost call extracts.
    // It must happen before the operator searches below, or a && inside a literal would split the
    // condition.
    if (!constantsExtracted_) {
      constantsExtracted_ = true;
      if (!ExtractConstants(text)) throw TException(errors::kConstant);
    }
    const QVString upper = text.UpperCase();
    if (upper == kTrue) return true;
    if (upper == kFalse) return false;
    if (!ContainsAny(expression_.LogicalOperators(), text)) {
      QVString result;
      if (!EvaluateComparison(record, text, result)) throw TException(errors::kNotComparison);
      return result == kTrue;
    }

    Rewrite rewrite;
    const size_t close = text.find(')');
    if (close != std::string::npos) {
      // The first ")" and the last "(" before it enclose no further parentheses: in (A==B &&
      // (C==D)) the part C==D is taken first, and its word is written back in place of (C==D).
      const size_t open = text.rfind('(', close);
      if (open == std::string::npos) throw TException(errors::kMissingLeftParenthesis);
      rewrite.value = EvaluateCondition(text.substr(open + 1, close - open - 1), record);
      rewrite.left = text.substr(0, open);
      rewrite.right = text.substr(close + 1);
    } else if (text.find('(') != std::string::npos) {
      throw TException(errors::kMissingRightParenthesis);
    } else if (const size_t n = text.find(kNot); n != std::string::npos) {
      if (EndsAt(text, n, kNot.size())) throw TException(errors::kNotAtEnd);
      size_t wordLength = 0;
      // The operand must already be an upper-case word directly behind the operator. !!(A==B)
      // works because the parentheses were resolved in an earlier pass; !!A==B is refused.
      if (text.compare(n + 2, 4, kTrue) == 0) {
        rewrite.value = false;
        wordLength = 4;
      } else if (text.compare(n + 2, 5, kFalse) == 0) {
        rewrite.value = true;
        wordLength = 5;
      } else {
        throw TException(errors::kNotOperand);
      }
      rewrite.left = text.substr(0, n);
      rewrite.right = text.substr(n + 2 + wordLength);
    } else if (const size_t a = text.find(kAnd); a != std::string::npos) {
      if (a == 0) throw TException(errors::kAndAtStart);
      const QVString before = text.substr(0, a);
      QVString first = before;
      // The left operand begins after the nearest || before the &&: in A==B || C==D && E==F it is
      // C==D, while A==B || is kept in front of the result.
      if (const size_t lastOr = before.rfind(kOr); lastOr != std::string::npos) {
        first = before.substr(lastOr + 2);
        rewrite.left = before.substr(0, lastOr + 2);
      }
      if (EndsAt(text, a, kAnd.size())) throw TException(errors::kAndAtEnd);
      const QVString after = text.substr(a + 2);
      size_t end = after.find(kAnd);
      if (end == std::string::npos) end = after.find(kOr);
      const QVString second = after.substr(0, end);
      if (end != std::string::npos) rewrite.right = after.substr(end);
      rewrite.value = EvaluateCondition(first, record) && EvaluateCondition(second, record);
    } else {
      // One logical operator was found above and the other four are ruled out by now, so this
      // search cannot fail.
      const size_t o = text.find(kOr);
      if (o == 0) throw TException(errors::kOrAtStart);
      if (EndsAt(text, o, kOr.size())) throw TException(errors::kOrAtEnd);
      const QVString after = text.substr(o + 2);
      const size_t end = after.find(kOr);
      if (end != std::string::npos) rewrite.right = after.substr(end);
      rewrite.value = EvaluateCondition(text.substr(0, o), record) ||
                      EvaluateCondition(after.substr(0, end), record);
    }
    // Each rewrite removes at least one operator or pair of parentheses and adds none, so the loop
    // comes to an end.
    text = rewrite.left + Word(rewrite.value) + rewrite.right;
  }
}
