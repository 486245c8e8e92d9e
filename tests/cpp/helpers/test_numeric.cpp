#include "helpers/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace tessaly {
namespace {

// all_finite and has_nan against the test of each value, for one odd value at every
// position of every length around the eight-value steps.
TEST(FiniteAndNanScans, AgreeWithTheTestOfEveryValue) {
  const double inf = std::numeric_limits<double>::infinity();
  const double odd_values[] = {inf,
                               -inf,
                               std::numeric_limits<double>::quiet_NaN(),
                               -std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               -0.0};
  for (std::size_t n = 0; n <= 27; ++n) {
    const std::vector<double> plain(n, 1.5);
    EXPECT_TRUE(all_finite(plain)) << n;
    EXPECT_FALSE(has_nan(plain)) << n;
    for (const double odd : odd_values) {
      for (std::size_t at = 0; at < n; ++at) {
        std::vector<double> y = plain;
        y[at] = odd;
        EXPECT_EQ(all_finite(y), is_finite_bits(odd)) << "n " << n << " at " << at << " value " << odd;
        EXPECT_EQ(has_nan(y), std::isnan(odd)) << "n " << n << " at " << at << " value " << odd;
      }
    }
  }
}

}  // namespace
}  // namespace tessaly
