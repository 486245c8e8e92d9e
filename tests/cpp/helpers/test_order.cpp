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

// Both sides of the switch to byte keys, with ties, both zeros, NaN, infinities,
// subnormals and values that share all but their lowest bytes.
TEST(StableOrder, EqualsAStableSortOfThePositions) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::pair<std::string, std::vector<double>>> series = {{"empty", {}}, {"one", {nan}}};
  for (std::size_t n : {2u, 63u, 64u, 65u, 1000u}) {
    const std::string at = " n=" + std::to_string(n);
    series.emplace_back("noise" + at, mt_uniform(n, n));
    std::vector<double> ties(n), zeros(n), special(mt_uniform(n, n + 1)), close(n);
    for (std::size_t i = 0; i < n; ++i) {
      ties[i] = static_cast<double>((i * 5) % 4) - 1.5;
      zeros[i] = i % 3 == 0 ? -0.0 : i % 3 == 1 ? 0.0 : (i % 2 == 0 ? 1e-310 : -1e-310);
      close[i] = 1.0 + static_cast<double>((i * 7) % 11) * 0x1p-52;
    }
    for (std::size_t i = 0; i < n; i += 7) special[i] = i % 3 == 0 ? nan : i % 3 == 1 ? inf : -inf;
    series.emplace_back("ties" + at, ties);
    series.emplace_back("zeros and subnormals" + at, zeros);
    series.emplace_back("NaN and infinities" + at, special);
    series.emplace_back("last bits" + at, close);
  }
  for (const auto& [why, x] : series) {
    SCOPED_TRACE(why);
    EXPECT_EQ(literal_order(x), stable_order(x));
  }
}

}  // namespace
}  // namespace tessaly
