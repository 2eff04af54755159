// TQVExpression: the evaluator of the small expressions that flow definitions carry as text: the
// conditions of DEFAULT_IF defaults (IF_CONDITION) and of IF_CHECK value checks, and the text
// terms of IF_VALUE assignments.
//
// The language, byte-wise and case-sensitive throughout:
//   literal     "text"       no escape: the next double quote closes it; operators inside are text
//   operand     FIELD | literal | FUNC{arguments}   a bare number is a field name too
//   function    QVSTRING_SIZE, QVSTRING_TRIM, QVSTRING_LOWER, QVSTRING_UPPER (one argument, commas
//               included) and QVSTRING_SUBSTR{text,start[,length]}; calls may be nested
//   comparison  operand OP operand, OP one of == != <= < >= > ("==" and "!=" compare bytes, the
//               others the numbers that strtod reads, 0 for a text that is no number)
//   condition   TRUE | FALSE (any case) | comparison | (condition) | !!TRUE | !!FALSE |
//               condition && condition | condition || condition
// Blanks between parts are removed; blanks inside an operand belong to it.
//
// A condition is evaluated by rewriting its text: its literals first become constant names
// (CONST_QVSTRING1, 2, ... in text order; such a name hides a field of the same name), then one
// construct at a time is resolved and written back as the word TRUE or FALSE: the first ")" with
// the last "(" before it, else the first "!!", else the first "&&", else the first "||". So
// A==B && C==D || E==F && G==H groups as (A==B && (C==D || E==F)) && G==H: the right operand of a
// conjunction ends at the next "&&" whenever one follows. Operands skipped by short-circuiting
// are not evaluated, so their errors are not raised. Operands are read from the record when their
// comparison is reached.
//
// Failures raise TException with one of the texts below; they are not message ids and are not
// translated. The caller's record and text are never changed by a condition.
//
// Limits: a text longer than kMaxExpressionLength bytes is refused with kTooLong, and an
// evaluation that needs more than kMaxExpressionSteps rewrites with kTooComplex. The rewriting
// runs in a loop; the parts evaluated on the way hold no parentheses, so the nesting stays a few
// levels deep whatever the text.
//
// Threads: an object holds only its word lists, fixed when it is built; the state of one
// evaluation (the constants of its literals, its step count) lives in a context of that call. So
// one object serves every thread at the same time.
#pragma once

#include <cstddef>

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/qv_string_vector.h"

namespace expression_errors {
inline constexpr char kConstant[] = "Incorrect expression[1]: Constant definition error";
inline constexpr char kNotComparison[] = "Incorrect expression[2]";
inline constexpr char kNotAtEnd[] = "Incorrect expression[3]: NOT definition error";
inline constexpr char kNotOperand[] = "Incorrect expression[4]: NOT definition error";
inline constexpr char kAndAtStart[] = "Incorrect expression[5]: AND definition error";
inline constexpr char kAndAtEnd[] = "Incorrect expression[6]: AND definition error";
inline constexpr char kOrAtStart[] = "Incorrect expression[7]: OR definition error";
inline constexpr char kOrAtEnd[] = "Incorrect expression[8]: OR definition error";
inline constexpr char kTooLong[] = "Incorrect expression[9]: Expression longer than 4096 bytes";
inline constexpr char kTooComplex[] = "Incorrect expression[10]: Expression too complex";
inline constexpr char kMissingLeftParenthesis[] =
    "Incorrect parentheses[1]: Missing the left bracket (";
inline constexpr char kMissingRightParenthesis[] =
    "Incorrect parentheses[2]: Missing the right bracket )";
inline constexpr char kMissingLeftBrace[] = "Incorrect parentheses[3]: Missing the left bracket {";
inline constexpr char kMissingRightBrace[] =
    "Incorrect parentheses[4]: Missing the right bracket }";
inline constexpr char kArgumentCount[] =
    "Incorrect string function param[1]: incorrent param number";
// Followed by the conversion's text, "'x' is not a valid integer value".
inline constexpr char kArgumentNotInteger[] = "Incorrect string function param[2]: ";
inline constexpr char kStartOutOfRange[] =
    "Incorrect string function param[3]: start beyond the text";
inline constexpr char kUnknownFunction[] = "String function not exist";
}  // namespace expression_errors

inline constexpr size_t kMaxExpressionLength = 4096;
inline constexpr int kMaxExpressionSteps = 10000;

class TQVExpression {
 public:
  TQVExpression();

  // Whether the condition holds for the record. Works on copies: a field the record lacks reads
  // as empty text and is added only to the copy. Raises TException.
  bool Evaluate(const QVProperty& record, const QVString& expression) const;

  // The value of one IF_VALUE term, used as given (untrimmed): a literal's text, a field's value
  // or a function call's result. Reads the live record, so a field it lacks is added to it with
  // an empty value. No literal of a term is turned into a constant. Raises TException.
  QVString EvaluateTerm(const QVString& term, QVProperty& record) const;

  // "&&", "||", "!!", "(", ")" in this order.
  const QVStringVector& LogicalOperators() const { return logicalOperators; }
  // "==", "!=", "<=", "<", ">=", ">": each two-byte operator before the one-byte one it begins.
  const QVStringVector& ComparisonOperators() const { return comparisonOperators; }
  // The five function names.
  const QVStringVector& StringFunctions() const { return stringFunctions; }

 private:
  QVStringVector logicalOperators;
  QVStringVector comparisonOperators;
  QVStringVector stringFunctions;
};
