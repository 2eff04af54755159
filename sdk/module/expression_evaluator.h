// The module's expression evaluator (g_QVExpression, created by the start-up and deleted when the
// module stops) is the request definition engine's TQVExpression. It keeps no state between
// calls: each evaluation works in a context of its own, so the one object serves every session
// thread at the same time.
#pragma once

#include <memory>

#include "sdk/engine/qv_expression.h"

using ExpressionEvaluator = TQVExpression;

// A new evaluator for the module objects.
std::unique_ptr<ExpressionEvaluator> CreateExpressionEvaluator();
