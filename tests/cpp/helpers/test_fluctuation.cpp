// The ladder of window sizes and the two-segment split shared by the catch22 and
// catchaMouse16 fluctuation analyses, each compared with the two literal routes
// they replace.
#include "helpers/fluctuation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "helpers/linear_fit.h"
#include "helpers/numeric.h"

namespace tessaly {
namespace {

// 50 candidates, repeats removed by shifting the tail down while t[i] == t[i + 1]
// (the last entry stays in place), as the catch22 analysis wrote it.
std::vector<std::uint64_t> shifted_ladder(std::size_t n) {
  const double lo = 1.6094379124341003;
  const double step = (std::log(static_cast<double>(n / 2)) - lo) / 49.0;
  std::array<std::uint64_t, 50> t{};
  for (std::size_t i = 0; i < 50; ++i) {
    t[i] = to_unsigned_saturating(std::round(std::exp(static_cast<double>(i) * step + lo)));
  }
  std::size_t count = 50;
  for (std::size_t i = 0; i + 1 < 50; ++i) {
    while (t[i] == t[i + 1] && i + 1 < count) {
      for (std::size_t j = i + 1; j + 1 < 50; ++j) t[j] = t[j + 1];
      --count;
    }
  }
  return {t.begin(), t.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(FluctuationWindowSizes, EqualTheShiftedLadderForEveryLength) {
  for (std::size_t n = 0; n <= 5000; ++n) ASSERT_EQ(fluctuation_window_sizes(n), shifted_ladder(n)) << n;
  for (std::size_t n : {65536u, 1000000u}) EXPECT_EQ(fluctuation_window_sizes(n), shifted_ladder(n)) << n;
}

TEST(FluctuationWindowSizes, KnownLadders) {
  std::vector<std::uint64_t> five_to_sixteen;
  for (std::uint64_t t = 5; t <= 16; ++t) five_to_sixteen.push_back(t);
  EXPECT_EQ(fluctuation_window_sizes(32), five_to_sixteen);
  EXPECT_EQ(fluctuation_window_sizes(31).size(), 11u);
  const auto hundred = fluctuation_window_sizes(100);
  EXPECT_EQ(hundred.size(), 35u);
  EXPECT_EQ(hundred.back(), 50u);
  const auto thousand = fluctuation_window_sizes(1000);
  EXPECT_EQ(thousand.size(), 48u);
  EXPECT_EQ(thousand.back(), 500u);
  for (std::size_t n : {0u, 1u}) EXPECT_EQ(fluctuation_window_sizes(n).size(), 1u) << n;
}

double root_sse(std::span<const double> u, std::span<const double> v) {
  const Expected<LineFit> fit = linear_fit(u, v);
  const LineFit line = fit ? *fit : LineFit{0.0, 0.0};
  double s = -0.0;
  for (std::size_t j = 0; j < u.size(); ++j) {
    const double d = u[j] * line.slope + line.intercept - v[j];
    s += d * d;
  }
  return std::sqrt(s);
}

std::vector<double> split_errors(std::span<const double> u, std::span<const double> v, bool from_zero) {
  std::vector<double> err;
  for (std::size_t s = 6; s + 6 <= u.size(); ++s) {
    const double e1 = root_sse(u.first(s), v.first(s));
    const double e2 = root_sse(u.subspan(s - 1), v.subspan(s - 1));
    err.push_back(from_zero ? 0.0 + e1 + e2 : e1 + e2);
  }
  return err;
}

// catch22: the position R of the first error equal to the minimum (NaN if any error
// is NaN), 1 when none is.
double catch22_position(std::span<const double> u, std::span<const double> v) {
  const std::vector<double> err = split_errors(u, v, true);
  double lowest = err[0];
  bool any_nan = false;
  for (double e : err) {
    if (std::isnan(e)) any_nan = true;
    if (e < lowest) lowest = e;
  }
  if (any_nan) lowest = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t j = 0; j < err.size(); ++j)
    if (err[j] == lowest) return static_cast<double>(j + 6);
  return 1.0;
}

// catchaMouse16: the start of the second segment, 6 when any error is NaN, 5 for a
// single split, else the earliest strict minimum plus 5.
std::size_t catchamouse16_start(std::span<const double> u, std::span<const double> v) {
  const std::vector<double> err = split_errors(u, v, false);
  double best = 0.0;
  std::size_t best_index = 0;
  bool any_nan = false;
  for (std::size_t i = 0; i < err.size(); ++i) {
    if (std::isnan(err[i])) any_nan = true;
    if (i == 0 || err[i] < best) {
      best = err[i];
      best_index = i;
    }
  }
  if (any_nan) return 6;
  if (u.size() == 12) return 5;
  return best_index + 5;
}

TEST(BestTwoSegmentSplit, AgreesWithBothLiteralSelections) {
  std::mt19937_64 rng(17);
  std::normal_distribution<double> gauss;
  std::uniform_int_distribution<int> small(0, 3);
  for (int trial = 0; trial < 600; ++trial) {
    const std::size_t count = 12 + static_cast<std::size_t>(trial % 39);
    std::vector<double> u(count), v(count);
    for (std::size_t i = 0; i < count; ++i) {
      u[i] = std::log(5.0 + static_cast<double>(i));
      switch (trial % 4) {
        case 0: v[i] = gauss(rng); break;
        case 1: v[i] = 0.5 * u[i] + 1e-3 * gauss(rng); break;
        case 2: v[i] = static_cast<double>(small(rng)); break;  // ties between errors
        default: v[i] = 2.0 * u[i] + 1.0; break;                // every error nearly 0
      }
    }
    if (trial % 7 == 0) v[static_cast<std::size_t>(trial) % count] = std::numeric_limits<double>::quiet_NaN();
    if (trial % 11 == 0) v[count - 1] = -std::numeric_limits<double>::infinity();
    SCOPED_TRACE(trial);
    const std::optional<std::size_t> split = best_two_segment_split(u, v);
    EXPECT_EQ(split ? static_cast<double>(*split) : 1.0, catch22_position(u, v));
    EXPECT_EQ(split ? *split - 1 : 6, catchamouse16_start(u, v));
  }
}

TEST(BestTwoSegmentSplit, HandPlacedBreaks) {
  std::vector<double> a(20);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(i);
  // Two exact lines meeting at index 9: the split s = 10 fits with zero error.
  std::vector<double> kinked(20);
  for (std::size_t i = 0; i < kinked.size(); ++i) kinked[i] = i <= 9 ? a[i] : 9.0 + 5.0 * (a[i] - 9.0);
  EXPECT_EQ(best_two_segment_split(a, kinked), 10u);
  // One exact line: every error is 0, the earliest split wins.
  std::vector<double> line(20);
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = 2.0 * a[i] + 1.0;
  EXPECT_EQ(best_two_segment_split(a, line), 6u);
  // A NaN error leaves no split; so does a curve too short to hold one.
  std::vector<double> with_nan = kinked;
  with_nan[15] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(best_two_segment_split(a, with_nan), std::nullopt);
  EXPECT_EQ(best_two_segment_split(std::span<const double>(a).first(11), std::span<const double>(line).first(11)),
            std::nullopt);
}

}  // namespace
}  // namespace tessaly
