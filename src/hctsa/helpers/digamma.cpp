#include "hctsa/helpers/digamma.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "helpers/numeric.h"

namespace tessaly {
namespace {

constexpr double kLowest = -64.0;
// -64 ... 8 needs at most 73 upward steps.
constexpr std::size_t kMaxSteps = 80;

// Coefficients of P(b), taken in this order by Horner's rule.
constexpr std::array<double, 8> kSeries = {
    -0.4432598039215686,   0.08333333333333333,  -0.021092796092796094, 0.007575757575757576,
    -0.004166666666666667, 0.003968253968253968, -0.008333333333333333, 0.08333333333333333,
};

}  // namespace

double digamma(double x) {
  if (std::isnan(x) || x < kLowest) return kNaN;
  // The recurrence, unrolled: the arguments x, x + 1, (x + 1) + 1, ... up to the
  // first above 8, then their reciprocals subtracted from the innermost call outward.
  std::array<double, kMaxSteps> shifted;
  std::size_t steps = 0;
  while (x <= 8.0) {
    shifted[steps++] = x;
    x = x + 1.0;
  }
  const double a = 1.0 / x;
  const double b = a * a;
  double p = 0.0;
  for (const double c : kSeries) p = p * b + c;
  double psi = (std::log(x) - 0.5 * a) - b * p;
  while (steps > 0) psi = psi - 1.0 / shifted[--steps];
  return psi;
}

}  // namespace tessaly
