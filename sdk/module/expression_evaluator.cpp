/*
 * Creates expression evaluators through a replaceable factory, with a placeholder while none is
 * set.
 */
#include "sdk/module/expression_evaluator.h"

#include <atomic>

namespace {

class PlaceholderEvaluator : public ExpressionEvaluator {};

std::unique_ptr<ExpressionEvaluator> CreatePlaceholder() {
  return std::make_unique<PlaceholderEvaluator>();
}

std::atomic<ExpressionEvaluatorFactory> g_factory{nullptr};

}  // namespace

ExpressionEvaluatorFactory SetExpressionEvaluatorFactory(ExpressionEvaluatorFactory factory) {
  // Hands back the former factory so that it can be restored later; passing null brings the
  // placeholder back.
  return g_factory.exchange(factory);
}

std::unique_ptr<ExpressionEvaluator> CreateExpressionEvaluator() {
  // Loaded once, so a concurrent exchange cannot make the pointer null between test and call.
  const ExpressionEvaluatorFactory factory = g_factory.load();
  return factory != nullptr ? factory() : CreatePlaceholder();
}
