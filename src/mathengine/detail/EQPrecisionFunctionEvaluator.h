#pragma once

#include "EQFunctionEvaluator.h"

namespace eq::detail
{

/// The function library in 38-digit decimal arithmetic: the same 89 names, argument rules, messages and degree
/// handling as the double-precision library, with decimal series for the trigonometric and hyperbolic
/// functions, Newton's square root and exact integer powers. Results are decimal number nodes, except that
/// log, ln, log2, exp, acosh, the factorial of a non-integer and powers to a non-integer are computed in
/// double precision, and the logical and bitwise functions, min, max and random run as in double precision.
/// Unlike the double-precision library, the hyperbolic functions and their inverses convert degrees too.
/// Out-of-domain input gives NaN, not an error.
class EQPrecisionFunctionEvaluator : public EQFunctionEvaluator
{
public:
    explicit EQPrecisionFunctionEvaluator(EQMathEvaluator &evaluator);
};

} // namespace eq::detail
