// Series for comparing the histogram automutual information with its literal form:
// random data and the tie-heavy kinds where binning goes wrong.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "helpers/stats.h"
#include "support/bits.h"
#include "support/series.h"

namespace tessaly::histogram_ami_test {

struct NamedSeries {
  std::string why;
  std::vector<double> y;
};

inline std::vector<NamedSeries> histogram_series(std::size_t n, std::uint64_t seed) {
  const std::vector<double> u = lcg_noise(n, seed);  // uniform in [-0.5, 0.5)
  std::vector<NamedSeries> out;
  out.push_back({"wide noise (std extra edges both sides)", scaled(u, 7.0)});
  out.push_back({"z-scored walk", zscore(lcg_walk(n, seed + 1))});
  std::vector<double> integers, on_edges, stretches, sine;
  // Exactly on the edges linspace(-1, 1, b + 1) and linspace(-2, 2, b + 1) for b = 2, 4, 8.
  const double grid[] = {-2.0, -1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 2.0};
  double held = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    integers.push_back(std::round(u[i] * 6.0));
    on_edges.push_back(grid[static_cast<std::size_t>((u[i] + 0.5) * 9.0)]);
    if (i % 7 == 0 || u[i] > 0.3) held = std::round(u[i] * 40.0) / 16.0;  // constant stretches
    stretches.push_back(held);
    sine.push_back(std::sin(0.3 * static_cast<double>(i)));
  }
  out.push_back({"integers -3 ... 3", integers});
  out.push_back({"values on std edges", on_edges});
  out.push_back({"constant stretches", stretches});
  out.push_back({"sine", sine});
  out.push_back({"constant", std::vector<double>(n, 0.7)});
  return out;
}

}  // namespace tessaly::histogram_ami_test
