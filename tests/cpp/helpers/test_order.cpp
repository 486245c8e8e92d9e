#include "helpers/order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "support/series.h"

namespace tessaly {
namespace {

std::vector<std::size_t> literal_order(const std::vector<double>& x) {
  std::vector<std::size_t> order(x.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&x](std::size_t a, std::size_t b) {
    return x[a] < x[b] || (!std::isnan(x[a]) && std::isnan(x[b]));
  });
  return order;
}

// Both sides of the switch from insertion to buckets, with ties, both zeros, NaN
// (with and without infinities), subnormals (a range whose bucket scale
// overflows), values that share all but their last bits, a range that overflows,
// values over hundreds of orders of magnitude (buckets nested until the
// comparison sort) and a tight cluster with outliers (one bucket split again).
TEST(StableOrder, EqualsAStableSortOfThePositions) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::pair<std::string, std::vector<double>>> series = {{"empty", {}}, {"one", {nan}}};
  for (std::size_t n : {2u, 16u, 17u, 64u, 65u, 1000u, 5003u}) {
    const std::string at = " n=" + std::to_string(n);
    series.emplace_back("noise" + at, mt_uniform(n, n));
    std::vector<double> ties(n), zeros(n), special(mt_uniform(n, n + 1)), close(n), huge(mt_uniform(n, n + 2)),
        wide(mt_uniform(n, n + 3)), cluster(mt_uniform(n, n + 4));
    for (std::size_t i = 0; i < n; ++i) {
      ties[i] = static_cast<double>((i * 5) % 4) - 1.5;
      zeros[i] = i % 3 == 0 ? -0.0 : i % 3 == 1 ? 0.0 : (i % 2 == 0 ? 1e-310 : -1e-310);
      close[i] = 1.0 + static_cast<double>((i * 7) % 11) * 0x1p-52;
      huge[i] = i % 5 == 0 ? 1.7e308 : i % 5 == 1 ? -1.7e308 : huge[i];
      wide[i] = std::exp(700 * (wide[i] - 0.5)) * (i % 4 == 0 ? -1 : 1);
      cluster[i] = i % 50 == 0 ? 1e6 * cluster[i] : 1 + 1e-9 * std::round(cluster[i] * 40);
    }
    for (std::size_t i = 0; i < n; i += 7) special[i] = i % 3 == 0 ? nan : i % 3 == 1 ? inf : -inf;
    series.emplace_back("ties" + at, ties);
    series.emplace_back("zeros and subnormals" + at, zeros);
    series.emplace_back("NaN and infinities" + at, special);
    for (double& v : special)
      if (std::isinf(v)) v = 0.5;
    series.emplace_back("NaN" + at, special);
    series.emplace_back("last bits" + at, close);
    series.emplace_back("huge range" + at, huge);
    series.emplace_back("wide" + at, wide);
    series.emplace_back("cluster" + at, cluster);
  }
  for (const auto& [why, x] : series) {
    SCOPED_TRACE(why);
    EXPECT_EQ(literal_order(x), stable_order(x));
  }
}

}  // namespace
}  // namespace tessaly
