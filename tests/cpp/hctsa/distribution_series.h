// Series for the distribution tests: degenerate kinds and random ones (some with
// many ties), plus the bit-equality check and a case-table runner.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/series.h"

namespace {

using namespace tessaly;  // NOLINT: test helpers

struct NamedSeries {
  std::string why;
  std::vector<double> y;
};

inline std::vector<NamedSeries> degenerate_series() {
  const double nan = kQNaN;
  const double inf = kInf;
  return {
      {"empty", {}},
      {"one value", {2.5}},
      {"one negative value", {-3.0}},
      {"two values", {1.0, 2.0}},
      {"constant", {4.0, 4.0, 4.0, 4.0, 4.0}},
      {"all zeros", {0.0, 0.0, 0.0, 0.0}},
      {"signed zeros", {0.0, -0.0, -0.0, 0.0, 0.0}},
      {"NaN first", {nan, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}},
      {"NaN inside", {1.0, 2.0, 3.0, nan, 4.0, 5.0, 6.0, 7.0}},
      {"NaN last", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, nan}},
      {"two NaN", {nan, 5.0, 1.0, nan, 3.0, 2.0}},
      {"all NaN", {nan, nan, nan}},
      {"+inf", {1.0, inf, 2.0, 3.0}},
      {"-inf", {1.0, -inf, 2.0, 3.0}},
      {"both infinities", {-inf, 1.0, inf, 2.0}},
      {"negative sum", {-1.0, -2.0, -3.0, 4.0, -0.5}},
      {"all negative", {-5.0, -1.0, -3.0, -2.0}},
      {"huge", {1e308, -1e308, 1.5e308, 5e307, -1.7e308, 1e308}},
      {"tiny", {5e-324, 1e-320, -2e-310, 3e-308, 0.0, 4e-322}},
      {"mixed magnitudes", {1e-300, 1e300, -1.0, 3.0, -1e-300, 7.0}},
  };
}

// Rounds to a few distinct values, so sorts and selections meet many ties.
inline std::vector<double> ties(std::vector<double> v, double steps) {
  for (double& x : v) x = std::round(x * steps) / steps;
  return v;
}

inline std::vector<NamedSeries> random_series() {
  return {
      {"noise 200", lcg_noise(200, 11)},
      {"noise 1000 shifted up", scaled(lcg_noise(1000, 12), 3.0, 2.0)},
      {"walk 1000", lcg_walk(1000, 13)},
      {"ties 301", ties(lcg_noise(301, 14), 4.0)},
      {"ties 64, mostly positive", ties(scaled(lcg_noise(64, 15), 10.0, 3.0), 1.0)},
      {"length 4k", lcg_noise(4000, 16)},
      {"length 4k + 1", lcg_walk(4001, 17)},
  };
}

inline std::vector<NamedSeries> all_series() {
  std::vector<NamedSeries> v = degenerate_series();
  for (NamedSeries& s : random_series()) v.push_back(std::move(s));
  return v;
}

// (why, series, expected) for one value function: compared bit for bit, or within
// tolerance when the expected value is a rounded decimal.
struct ValueCase {
  std::string why;
  std::vector<double> y;
  double expected;
  double tolerance = 0.0;
};

inline void check_values(const std::function<double(std::span<const double>)>& f, const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.why);
    const double got = f(c.y);
    if (c.tolerance > 0.0)
      EXPECT_NEAR(got, c.expected, c.tolerance);
    else
      EXPECT_TRUE(same_bits(got, c.expected)) << "got " << got << ", expected " << c.expected;
  }
}

}  // namespace
