// Features as the tests call them: a table output run alone, as the single-feature
// Python functions run it, or an operation called directly on a series.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "helpers/series.h"
#include "parallel/plan.h"
#include "parallel/table.h"
#include "support/bits.h"

namespace tessaly {

// (series, normalize) -> value; normalize z-scores the input of the feature's call.
using Feature = std::function<double(std::span<const double> y, bool normalize)>;

inline Feature table_feature(const Table& table, std::string_view name) {
  const std::uint32_t index = table.index_of(name);
  return [&table, index](std::span<const double> y, bool normalize) {
    const Plan plan(table, Normalization::PerFeature, {index});
    double value = 0.0;
    plan.evaluate_serial(y, normalize, {&value, 1});
    return value;
  };
}

inline Feature catch22_feature(std::string_view name) { return table_feature(catch22_table(), name); }
inline Feature catchamouse16_feature(std::string_view name) { return table_feature(catchamouse16_table(), name); }

// Every output slot an operation may write (unwritten slots stay NaN), from a call
// on y as it stands: a standalone series, no z-score.
template <class Op, class... Params>
std::array<double, 8> outputs_of(Op op, std::span<const double> y, const Params&... params) {
  std::array<double, 8> out;
  out.fill(std::numeric_limits<double>::quiet_NaN());
  const Series series(y);
  op(series, params..., std::span<double>(out));
  return out;
}

// The first of them.
template <class Op, class... Params>
double output_of(Op op, std::span<const double> y, const Params&... params) {
  return outputs_of(op, y, params...)[0];
}

// A table of (why, series, normalize, expected) cases for one feature, each value
// compared bit for bit.
struct Case {
  std::string why;
  std::vector<double> y;
  bool normalize;
  double expected;
};

inline void check_table(const Feature& f, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const double got = f(c.y, c.normalize);
    EXPECT_TRUE(same_bits(got, c.expected)) << "got " << got << ", expected " << c.expected;
  }
}

}  // namespace tessaly
