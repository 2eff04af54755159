#include "sdk/module/expression_evaluator.h"

std::unique_ptr<ExpressionEvaluator> CreateExpressionEvaluator() {
  return std::make_unique<TQVExpression>();
}
