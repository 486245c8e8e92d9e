/*
 * Counts the elements that pass one sign test against zero and divides by the length; the params
 * overload writes that share to out[0].
 */
#include "hctsa/distribution/dn_proportionvalues.h"

#include <cstddef>

#include "helpers/numeric.h"

namespace tessaly {
namespace {

// Every comparison with NaN is false, so NaN passes no test, and -0.0 passes Zero and NonNegative
// but not Positive.
bool passes(double x, ValueTest test) {
  switch (test) {
    case ValueTest::Zero: return x == 0.0;
    case ValueTest::Positive: return x > 0.0;
    case ValueTest::NonNegative: return x >= 0.0;
  }
  return false;
}

}  // namespace

double dn_proportionvalues(std::span<const double> y, ValueTest test) {
  if (y.empty()) return kNaN;
  std::size_t count = 0;
  for (const double x : y)
    if (passes(x, test)) ++count;
  return static_cast<double>(count) / static_cast<double>(y.size());
}

void dn_proportionvalues(std::span<const double> y, const ProportionValuesParams& p, std::span<double> out) {
  out[0] = dn_proportionvalues(y, p.test);
}

}  // namespace tessaly
