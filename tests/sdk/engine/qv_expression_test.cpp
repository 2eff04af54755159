// The expression evaluator: conditions (one table of texts with their value or error text),
// terms, and what an evaluation leaves of the caller's record.
#include "sdk/engine/qv_expression.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/types/t_exception.h"

namespace {

namespace errors = expression_errors;

QVProperty Record() {
  QVProperty record;
  record["A"] = "x";
  record["B"] = "x";
  record["C"] = "1";
  record["D"] = "2";
  record["A>B"] = "5";
  record["AMT"] = "100.00";
  record["NAME"] = "abc";
  record["UP"] = "ABC";
  record["FLAG"] = "Y";
  record["LIT"] = "a&&(b)";
  record["SPACED"] = "  ab c  ";
  record["WIDE"] = "\xd6\xd0\xce\xc4";  // two double-byte characters
  record["CONST_QVSTRING1"] = "hidden";
  return record;
}

// The value as "TRUE" or "FALSE", or the error text.
std::string Outcome(const TQVExpression& expression, const QVString& condition) {
  try {
    return expression.Evaluate(Record(), condition) ? "TRUE" : "FALSE";
  } catch (const TException& e) {
    return e.GetMessage();
  }
}

TEST(QVExpressionTest, ConditionsGiveTheirValueOrErrorText) {
  const struct {
    const char* condition;
    std::string outcome;
  } cases[] = {
      // Words, empty texts and bare operands.
      {"", errors::kNotComparison},
      {"   ", errors::kNotComparison},
      {"FLAG", errors::kNotComparison},
      {"true", "TRUE"},
      {" FALSE ", "FALSE"},
      {"True", "TRUE"},
      // Negation: only the capital words directly after "!!".
      {"!!true", errors::kNotOperand},
      {"!!(A==B)", "FALSE"},
      {"!!(C==D)", "TRUE"},
      {"!! (A==B)", errors::kNotOperand},
      {"A==B&&!!", errors::kNotAtEnd},
      // Groups.
      {"((A==B))", "TRUE"},
      {"(A==B)&&(C==D)", "FALSE"},
      {"(A==B", errors::kMissingRightParenthesis},
      {"A==B)", errors::kMissingLeftParenthesis},
      {")A==B(", errors::kMissingLeftParenthesis},
      {"()", errors::kNotComparison},
      // Misplaced operators.
      {"&&A==B", errors::kAndAtStart},
      {"A==B&&", errors::kAndAtEnd},
      {"||A==B", errors::kOrAtStart},
      {"A==B||", errors::kOrAtEnd},
      {"A==B==C", errors::kNotComparison},
      {"A=B", errors::kNotComparison},
      // The first operator of the list that occurs anywhere: "<=", the left operand the field A>B.
      {"A>B<=C", "FALSE"},
      // Text and number comparisons; a bare number is a field name.
      {"AMT==\"100\"", "FALSE"},
      {"AMT<=\"100\"", "TRUE"},
      {"AMT>=\"100\"", "TRUE"},
      {"AMT==100", "FALSE"},
      {"AMT>100", "TRUE"},
      {"NAME<\"1\"", "TRUE"},
      {"A != B", "FALSE"},
      {"LIT==\"a&&(b)\"", "TRUE"},
      {"FLAG==TRUE", "FALSE"},
      {"FLAG==\"Y\"", "TRUE"},
      {"A==\"x", errors::kConstant},
      {"CONST_QVSTRING1==\"x\"", "TRUE"},  // the field is hidden by the literal's constant
      // Grouping: the right operand of "&&" ends at the next "&&" whenever one follows.
      {"\"1\"==\"2\" && \"1\"==\"1\" || \"1\"==\"1\" && \"1\"==\"1\"", "FALSE"},
      {"\"1\"==\"1\" && \"1\"==\"2\" || \"1\"==\"1\"", "TRUE"},
      {"C==\"1\" || D==\"1\" && A==\"y\"", "TRUE"},
      // Short-circuiting skips the other operand and its errors.
      {"\"1\"==\"2\" && QVSTRING_SUBSTR{NAME}==\"x\"", "FALSE"},
      {"\"1\"==\"1\" || XQVSTRING_SIZE{NAME}==\"1\"", "TRUE"},
      // String functions.
      {"QVSTRING_SUBSTR{NAME,1,2}==\"bc\"", "TRUE"},
      {"QVSTRING_SUBSTR{NAME,1}==\"bc\"", "TRUE"},
      {"QVSTRING_SUBSTR{NAME,,2}==\"c\"", "TRUE"},
      {"QVSTRING_SUBSTR{NAME, 0 , 1 }==\"a\"", "TRUE"},
      {"QVSTRING_SUBSTR{NAME,1,-1}==\"bc\"", "TRUE"},
      {"QVSTRING_SUBSTR{NAME,1,99}==\"bc\"", "TRUE"},
      {"QVSTRING_SUBSTR{NAME,3}==\"\"", "TRUE"},
      {"QVSTRING_SUBSTR{NAME}==\"\"", errors::kArgumentCount},
      {"QVSTRING_SUBSTR{NAME,1,2,3}==\"\"", errors::kArgumentCount},
      {"QVSTRING_SUBSTR{NAME,x,2}==\"\"",
       "Incorrect string function param[2]: 'x' is not a valid integer value"},
      {"QVSTRING_SUBSTR{NAME,1,2y}==\"\"",
       "Incorrect string function param[2]: '2y' is not a valid integer value"},
      {"QVSTRING_SUBSTR{NAME,4}==\"\"", errors::kStartOutOfRange},
      {"QVSTRING_SUBSTR{NAME,-1}==\"\"", errors::kStartOutOfRange},
      {"QVSTRING_UPPER{QVSTRING_TRIM{SPACED}}==\"AB C\"", "TRUE"},
      {"QVSTRING_LOWER{UP}==NAME", "TRUE"},
      {"QVSTRING_SIZE{WIDE}==\"4\"", "TRUE"},
      {"QVSTRING_SIZE{\"abc\"}==\"3\"", "FALSE"},  // the literal became a constant's name
      {"QVSTRING_SIZE{NAME}==\"3\"", "TRUE"},
      {"XQVSTRING_SIZE{NAME}==\"1\"", errors::kUnknownFunction},
      {"QVSTRING_SIZE NAME==\"1\"", errors::kMissingRightBrace},
      {"QVSTRING_SIZE}NAME{==\"1\"", errors::kMissingLeftBrace},
  };
  const TQVExpression expression;
  for (const auto& c : cases) EXPECT_EQ(Outcome(expression, c.condition), c.outcome) << c.condition;
}

TEST(QVExpressionTest, TextsBeyondTheLimitAreRefused) {
  const TQVExpression expression;
  const QVString longest = "A==\"" + std::string(kMaxExpressionLength - 5, 'x') + "\"";
  EXPECT_EQ(Outcome(expression, longest), "FALSE");
  EXPECT_EQ(Outcome(expression, longest + " "), errors::kTooLong);

  // Many constructs within the length: a loop, not a stack level per construct.
  QVString chain = "C==\"1\"";
  while (chain.size() + 10 < kMaxExpressionLength) chain += "&&C==\"1\"";
  EXPECT_EQ(Outcome(expression, chain), "TRUE");
  QVString nested = "C==\"1\"";
  while (nested.size() + 2 < kMaxExpressionLength) nested = "(" + nested + ")";
  EXPECT_EQ(Outcome(expression, nested), "TRUE");
  QVString negations = "TRUE";
  int levels = 0;
  for (; negations.size() + 4 < kMaxExpressionLength; ++levels) {
    negations = "!!(" + negations + ")";
  }
  EXPECT_EQ(Outcome(expression, negations), levels % 2 == 0 ? "TRUE" : "FALSE");
}

TEST(QVExpressionTest, AConditionLeavesTheCallersRecordAndTextUnchanged) {
  const TQVExpression expression;
  const QVProperty record = Record();
  const QVString condition = "MISSING==\"\" && QVSTRING_SIZE{OTHER}==\"0\"";
  EXPECT_TRUE(expression.Evaluate(record, condition));
  EXPECT_EQ(record, Record());
  EXPECT_EQ(condition, "MISSING==\"\" && QVSTRING_SIZE{OTHER}==\"0\"");
  // Every evaluation starts afresh: a term after a condition sees none of its constants.
  EXPECT_TRUE(expression.Evaluate(record, "A==\"x\""));
  QVProperty live = record;
  EXPECT_EQ(expression.EvaluateTerm("QVSTRING_TRIM{CONST_QVSTRING1}", live), "hidden");
}

TEST(QVExpressionTest, TermsReadLiteralsFieldsAndFunctionsOfTheLiveRecord) {
  const struct {
    const char* term;
    std::string value;
  } cases[] = {
      {"\"lit\"", "lit"},
      {"NAME", "abc"},
      {" NAME", ""},  // untrimmed: the field " NAME"
      {"QVSTRING_UPPER{NAME}", "ABC"},
      {" QVSTRING_UPPER{NAME}", "ABC"},
      {"QVSTRING_UPPER{\"x y\"}", "X Y"},  // no constants in a term: the literal is text
      {"CONST_QVSTRING1", "hidden"},
      {"QVSTRING_SUBSTR{\"abcdef\",2,3}", "cde"},
  };
  const TQVExpression expression;
  for (const auto& c : cases) {
    QVProperty record = Record();
    EXPECT_EQ(expression.EvaluateTerm(c.term, record), c.value) << c.term;
  }
  QVProperty record = Record();
  EXPECT_EQ(expression.EvaluateTerm("QVSTRING_TRIM{ABSENT}", record), "");
  EXPECT_EQ(record.count("ABSENT"), 1u);
  EXPECT_THROW(expression.EvaluateTerm("QVSTRING_SUBSTR{NAME,9}", record), TException);
}

TEST(QVExpressionTest, WordListsAreTheLanguagesInTheirOrder) {
  const TQVExpression expression;
  EXPECT_EQ(expression.LogicalOperators(), QVStringVector({"&&", "||", "!!", "(", ")"}));
  EXPECT_EQ(expression.ComparisonOperators(), QVStringVector({"==", "!=", "<=", "<", ">=", ">"}));
  EXPECT_EQ(expression.StringFunctions().size(), 5u);
}

}  // namespace
