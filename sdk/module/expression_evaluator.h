// The seam through which the module start-up creates the expression evaluator of the request
// definition engine (TQVExpression) without knowing the engine: the start-up asks the installed
// factory for one ExpressionEvaluator and keeps it as a module object (g_QVExpression) until the
// module stops.
//
// Until the engine installs its factory, the start-up creates an evaluator that evaluates
// nothing (the engine's flows are the only users, and none runs without the engine).
//
// Threads: the factory pointer is atomic; the factory itself runs under the module's start lock.
#pragma once

#include <memory>

// The engine's evaluator, as the module start-up sees it: owned by the module, destroyed through
// this interface when the module stops.
class ExpressionEvaluator {
 public:
  virtual ~ExpressionEvaluator() = default;
};

using ExpressionEvaluatorFactory = std::unique_ptr<ExpressionEvaluator> (*)();

// Installs the engine's factory; null restores the placeholder. Returns the factory installed
// before (null for the placeholder).
ExpressionEvaluatorFactory SetExpressionEvaluatorFactory(ExpressionEvaluatorFactory factory);
// A new evaluator from the installed factory (or the placeholder).
std::unique_ptr<ExpressionEvaluator> CreateExpressionEvaluator();
