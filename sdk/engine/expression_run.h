// ExpressionRun: the working state of one evaluation of TQVExpression (qv_expression.h): the
// constants made of the condition's literals, whether they were made, the steps taken and the
// nesting depth. A run belongs to one call on one thread; the object it reads is immutable.
//
// Conditions are rewritten in qv_expression.cpp, terms and string functions in
// expression_terms.cpp.
#pragma once

#include "sdk/engine/qv_expression.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/qv_string_vector.h"

class ExpressionRun {
 public:
  explicit ExpressionRun(const TQVExpression& expression) : expression_(expression) {}
  ExpressionRun(const ExpressionRun&) = delete;
  ExpressionRun& operator=(const ExpressionRun&) = delete;

  // One condition text against the record; the first call extracts the literals.
  bool EvaluateCondition(QVString text, QVProperty& record);
  // One term: with withConstants, a term that names a constant of this run gives its text.
  QVString EvaluateTerm(QVString term, QVProperty& record, bool withConstants);

 private:
  // Replaces every literal by its constant name; false when a double quote stays open.
  bool ExtractConstants(QVString& text);
  // A comparison: false when the text is none; result "TRUE" or "FALSE" otherwise.
  bool EvaluateComparison(QVProperty& record, const QVString& text, QVString& result);
  // The function's value, enclosed in double quotes.
  QVString ApplyStringFunction(const QVString& name, const QVString& arguments, QVProperty& record);
  QVString Substring(const QVString& arguments, QVProperty& record);
  // A quoted argument's text, otherwise the value of the field it names.
  static QVString ResolveFunctionArgument(const QVString& argument, QVProperty& record);

  // Counts one rewrite; raises kTooComplex past the budget.
  void Step();

  // Whether any element of list occurs in text; the first element (in list order) that does.
  static bool ContainsAny(const QVStringVector& list, const QVString& text);
  static QVString FindFirstContained(const QVStringVector& list, const QVString& text);
  bool ContainsStringFunction(const QVString& text) const;

  const TQVExpression& expression_;
  QVProperty constants_;
  bool constantsExtracted_ = false;
  int steps_ = 0;
  int depth_ = 0;
};
