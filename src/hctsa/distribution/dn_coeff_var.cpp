/*
 * Returns (s / m)^k after screening out empty, NaN and tiny-sum input; the params overload passes
 * p.k and writes out[0].
 */
#include "hctsa/distribution/dn_coeff_var.h"

#include <cmath>
#include <cstdio>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {
constexpr double kEpsilon = 2.220446049250313e-16;
}  // namespace

double dn_coeff_var(std::span<const double> y, double k) {
  if (y.empty() || has_nan(y)) return kNaN;
  if (sum(y) < kEpsilon) return kNaN;
  if (k < 0.0 || (k != 0.0 && k - std::trunc(k) != 0.0))
    std::fprintf(stderr, "Warning: k should probably be a positive integer, got %g\n", k);
  // With k = 2, s = 1 and m = 2 this is 0.25, and k = 0 gives 1.
  return std::pow(sample_std(y) / mean_by_kind(y, "arithmetic"), k);
}

void dn_coeff_var(std::span<const double> y, const CoeffVarParams& p, std::span<double> out) {
  out[0] = dn_coeff_var(y, p.k);
}

}  // namespace tessaly
