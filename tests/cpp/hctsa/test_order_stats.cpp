// The order statistics read from the shared sorted copy give the bits of the
// routines that sort their own copy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distribution_series.h"
#include "hctsa/distribution/order_stats.h"
#include "helpers/series.h"
#include "helpers/stats.h"

namespace tessaly {
namespace {

constexpr double kProbabilities[] = {0.0, 0.01, 0.02, 0.05, 0.1, 0.125, 0.2, 0.25, 0.3,  0.33,
                                     0.5, 0.6,  0.7,  0.75, 0.8, 0.875, 0.9, 0.95, 0.99, 1.0};

TEST(OrderStats, SortedRoutesEqualTheSortingRoutines) {
  for (const NamedSeries& c : all_series()) {
    SCOPED_TRACE(c.why);
    if (has_nan(c.y)) continue;  // the sorted routes are only reached NaN-free
    const Series y(c.y);
    const auto s = y.shared().sorted();
    for (const double p : kProbabilities) EXPECT_TRUE(same_bits(quantile(c.y, p), quantile_of_sorted(s, p))) << p;
    EXPECT_TRUE(same_bits(series_median(c.y), median_of_sorted(s)));
    EXPECT_TRUE(same_bits(mean_by_kind(c.y, "midhinge"), midhinge_of_sorted(s)));
    EXPECT_TRUE(same_bits(mean_by_kind(c.y, "iqm"), interquartile_mean_of_sorted(s)));
  }
}

TEST(OrderStats, EveryLengthUpToTwoHundred) {
  for (std::size_t n = 1; n <= 200; ++n) {
    const std::vector<double> x = ties(lcg_noise(n, n), 3.0);
    const Series y(x);
    const auto s = y.shared().sorted();
    for (const double p : kProbabilities) ASSERT_TRUE(same_bits(quantile(x, p), quantile_of_sorted(s, p))) << n;
    ASSERT_TRUE(same_bits(series_median(x), median_of_sorted(s))) << n;
    ASSERT_TRUE(same_bits(mean_by_kind(x, "iqm"), interquartile_mean_of_sorted(s))) << n;
  }
}

}  // namespace
}  // namespace tessaly
