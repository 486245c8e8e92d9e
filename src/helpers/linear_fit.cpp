/*
 * Fits a least-squares line by accumulating four sums, each in its own pass, then solving the
 * normal equations by Cramer's rule in line_from_sums.
 */
#include "helpers/linear_fit.h"

#include <stdexcept>

namespace tessaly {

Expected<LineFit> linear_fit(std::span<const double> x, std::span<const double> y) {
  // The sxy loop reads y at x's positions, so unequal lengths must be rejected before any sum is
  // taken.
  if (x.size() != y.size()) throw std::invalid_argument("linear_fit: x and y differ in length");
  LineSums s;
  for (double v : x) s.sx += v;
  for (double v : x) s.sxx += v * v;
  for (std::size_t i = 0; i < x.size(); ++i) s.sxy += x[i] * y[i];
  for (double v : y) s.sy += v;
  return line_from_sums(s, x.size());
}

Expected<LineFit> line_from_sums(const LineSums& s, std::size_t points) {
  const double n = static_cast<double>(points);
  const double d = s.sxx * n - s.sx * s.sx;
  // Only an exact zero is singular; a NaN determinant passes and yields NaN.
  if (d == 0.0) return Error{kSingularMatrix};
  // For the points (0,1) and (1,3): n=2, sx=1, sxx=1, sxy=3, sy=4, so d=1, slope=(6-4)/1=2 and
  // intercept=(4-3)/1=1.
  return LineFit{(n * s.sxy - s.sx * s.sy) / d, (s.sxx * s.sy - s.sx * s.sxy) / d};
}

}  // namespace tessaly
