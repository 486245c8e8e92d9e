#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hctsa/correlation/co_autocorr.h"

namespace tessaly {
namespace {

TEST(CoAutocorr, LinearAutocorrelationOfShortSeries) {
  const std::vector<double> acf = co_autocorr(std::vector<double>{1, 2, 3, 4, 5});
  const double expected[] = {1.0, 0.4, -0.1, -0.4, -0.4};
  ASSERT_EQ(acf.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(acf[k], expected[k], 1e-15) << k;
  EXPECT_NEAR(co_autocorr_at(std::vector<double>{1, 2, 3, 4}, 1), 0.25, 1e-15);
}

TEST(CoAutocorr, DegenerateSeries) {
  EXPECT_TRUE(co_autocorr(std::vector<double>{}).empty());
  EXPECT_TRUE(std::isnan(co_autocorr_at(std::vector<double>{2.0}, 0)));  // r0 = 0
  const std::vector<double> with_nan = co_autocorr(std::vector<double>{1.0, NAN, 2.0});
  ASSERT_EQ(with_nan.size(), 1u);
  EXPECT_TRUE(std::isnan(with_nan[0]));
  EXPECT_TRUE(std::isnan(co_autocorr_at(std::vector<double>(52, 1.5), 52)));
}

}  // namespace
}  // namespace tessaly
