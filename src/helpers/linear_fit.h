// Ordinary least-squares straight line in closed form from four running sums.
#pragma once

#include <cstddef>
#include <span>

#include "helpers/expected.h"

namespace tessaly {

struct LineFit {
  double slope;
  double intercept;
};

inline constexpr const char* kSingularMatrix = "Singular matrix. Can't solve the problem.";

// The four running sums of a fit, each accumulated left to right from -0.0.
struct LineSums {
  double sx = -0.0, sxx = -0.0, sxy = -0.0, sy = -0.0;
};

// The line through `points` points with these sums; kSingularMatrix when D is
// exactly 0.
Expected<LineFit> line_from_sums(const LineSums& s, std::size_t points);

// Error kSingularMatrix when the x values cannot determine a line (D exactly 0).
// x and y must have the same length.
Expected<LineFit> linear_fit(std::span<const double> x, std::span<const double> y);

}  // namespace tessaly
