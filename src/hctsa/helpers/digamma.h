// The digamma function as the automutual-information estimators evaluate it: the
// recurrence psi(x) = psi(x + 1) - 1/x up to x > 8, then the asymptotic series.
#pragma once

namespace tessaly {

// NaN for NaN, for -inf and below -64, where the recurrence would run on without end
// (the estimators pass integers >= 1 only).
double digamma(double x);

}  // namespace tessaly
