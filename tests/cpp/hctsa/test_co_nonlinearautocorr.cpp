/*
 * Tests hctsa::co_nonlinearautocorr, the mean over t of y[t] times y[t - tau] for each tau in a
 * lag list, taken optionally on the absolute product. It is checked against hand values, a literal
 * loop and the catchaMouse16 three-lag feature, bit for bit. A parameter object lets several lag
 * lists share products and gives each request an output slot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catchamouse16/co_nonlinearautocorr.h"
#include "correlation_series.h"
#include "hctsa/correlation/co_nonlinearautocorr.h"

namespace tessaly {
namespace {

using hctsa::NonlinearLags;

// The catchaMouse16 three-lag feature on the series as given.
double three_lag(const std::vector<double>& y, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  double out = 0.0;
  // The result is written into one double through a one-element span.
  tessaly::co_nonlinearautocorr(y, tessaly::NonlinearLags{a, b, c}, std::span<double>(&out, 1));
  return out;
}
using testing_series::correlation_cases;
using testing_series::same_bits;

NonlinearLags lags_of(std::initializer_list<int> l) {
  NonlinearLags lags;
  // Appends each lag in order and counts them, starting from a default NonlinearLags.
  for (const int v : l) lags.lag[lags.count++] = static_cast<std::uint8_t>(v);
  return lags;
}

// The steps as written: each product built in lag order, summed in element order.
double literal(const std::vector<double>& y, const NonlinearLags& lags, bool abs) {
  // Any NaN gives NaN before any lag is looked at.
  for (const double v : y)
    if (std::isnan(v)) return NAN;
  std::size_t t = 0;
  // t is the largest lag, which is the first index where every factor exists.
  for (const auto tau : lags.lags()) t = std::max<std::size_t>(t, tau);
  const std::size_t n = y.size();
  // A largest lag of n or more leaves no product to average; otherwise there are n - t terms, at
  // least one.
  if (t >= n) return NAN;
  // Starting at -0.0 keeps a sum of negative zeros negative, which same_bits tells apart.
  double sum = -0.0;
  for (std::size_t j = 0; j + t < n; ++j) {
    double p = y[t + j];
    // The product starts at y[t + j] and multiplies in each y[t + j - tau] in list order, which
    // fixes the rounding.
    for (const auto tau : lags.lags()) p *= y[t - tau + j];
    sum += abs ? std::fabs(p) : p;
  }
  return sum / static_cast<double>(n - t);
}

TEST(HctsaNonlinearAutocorr, WorkedValues) {
  const std::vector<double> y{1.0, -2.0, 3.0, 0.5, -1.0};
  // AC_nl_11: mean of y[t] y[t-1]^2; _abs takes |y[t]|.
  EXPECT_DOUBLE_EQ(hctsa::co_nonlinearautocorr(y, lags_of({1, 1}), false), (-2.0 + 12.0 + 4.5 - 0.25) / 4.0);
  EXPECT_DOUBLE_EQ(hctsa::co_nonlinearautocorr(y, lags_of({1, 1}), true), (2.0 + 12.0 + 4.5 + 0.25) / 4.0);
  // AC_nl_001: mean of y[t]^3 y[t-1].
  EXPECT_DOUBLE_EQ(hctsa::co_nonlinearautocorr(y, lags_of({0, 0, 1}), false), (-8.0 - 54.0 + 0.375 - 0.5) / 4.0);
  // AC_nl_022 (absolute): mean of y[t]^2 y[t-2]^2.
  EXPECT_DOUBLE_EQ(hctsa::co_nonlinearautocorr(y, lags_of({0, 2, 2}), true), (9.0 + 1.0 + 9.0) / 3.0);
  // The largest lag must stay inside the series.
  EXPECT_TRUE(
      std::isnan(hctsa::co_nonlinearautocorr(std::vector<double>(8, 1.0), lags_of({1, 2, 3, 4, 5, 6, 7, 8}), false)));
  // Nine ones with largest lag 8 leave a single product of ones, so the mean is 1.
  EXPECT_EQ(hctsa::co_nonlinearautocorr(std::vector<double>(9, 1.0), lags_of({1, 2, 3, 4, 5, 6, 7, 8}), false), 1.0);
  EXPECT_TRUE(std::isnan(hctsa::co_nonlinearautocorr(std::vector<double>{1.0, NAN, 2.0, 3.0}, lags_of({1, 2}), true)));
  EXPECT_TRUE(std::isnan(hctsa::co_nonlinearautocorr(std::vector<double>{}, lags_of({0, 1}), false)));
}

TEST(HctsaNonlinearAutocorr, MatchesTheStepsAndTheThreeLagFeature) {
  const std::vector<NonlinearLags> lag_lists = {
      lags_of({1, 2}),    lags_of({0, 1, 1}), lags_of({1, 2, 3, 4, 5, 6, 7, 8}),
      lags_of({2, 3, 3}), lags_of({0, 0, 6}), lags_of({1, 3, 5, 7})};
  for (const auto& c : correlation_cases()) {
    SCOPED_TRACE(c.why);
    for (const auto& lags : lag_lists)
      for (const bool abs : {false, true})
        ASSERT_TRUE(same_bits(hctsa::co_nonlinearautocorr(c.y, lags, abs), literal(c.y, lags, abs)));
    // The catchaMouse16 feature without its z-score multiplies in the same order.
    ASSERT_TRUE(same_bits(hctsa::co_nonlinearautocorr(c.y, lags_of({0, 3, 5}), false), three_lag(c.y, 0, 3, 5)));
    // Lags 1, 1, 2 repeat a lag, which the three-lag feature must multiply the same way.
    ASSERT_TRUE(same_bits(hctsa::co_nonlinearautocorr(c.y, lags_of({1, 1, 2}), false), three_lag(c.y, 1, 1, 2)));
  }
}

TEST(HctsaNonlinearAutocorr, SharedProductsGiveTheSingleValues) {
  hctsa::NonlinearAutocorrParams p;
  // add returns each request's output index; plain and absolute {1, 2} share a group, so three
  // requests make two groups.
  const std::uint32_t a = p.add(lags_of({1, 2}), false);
  const std::uint32_t b = p.add(lags_of({2, 4, 6}), true);
  const std::uint32_t c = p.add(lags_of({1, 2}), true);
  EXPECT_EQ(p.groups.size(), 2u);
  // The same lags with the same absolute flag a second time are refused.
  EXPECT_THROW(p.add(lags_of({1, 2}), true), std::logic_error);
  for (const auto& s : correlation_cases()) {
    SCOPED_TRACE(s.why);
    // Each slot starts at 123, so a slot the call never writes fails its comparison.
    std::vector<double> out(p.width, 123.0);
    hctsa::co_nonlinearautocorr(s.y, p, out);
    EXPECT_TRUE(same_bits(out[a], literal(s.y, lags_of({1, 2}), false)));
    EXPECT_TRUE(same_bits(out[b], literal(s.y, lags_of({2, 4, 6}), true)));
    EXPECT_TRUE(same_bits(out[c], literal(s.y, lags_of({1, 2}), true)));
  }
}

}  // namespace
}  // namespace tessaly
