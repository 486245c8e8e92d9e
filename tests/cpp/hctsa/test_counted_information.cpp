#include "hctsa/helpers/counted_information.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hctsa/correlation/co_histogramami.h"
#include "support/series.h"

namespace tessaly {
namespace {

struct Labels {
  std::string why;
  std::size_t m;  // edges; labels in 1 ... m - 1
  std::vector<std::int32_t> labels;
};

std::vector<Labels> label_cases() {
  std::vector<Labels> out;
  for (const std::size_t m : {2u, 3u, 6u, 13u, 83u}) {
    for (const std::size_t n : {1u, 2u, 5u, 60u, 700u}) {
      const std::vector<double> u = lcg_noise(n, 7 * m + n);
      std::vector<std::int32_t> random, smooth, periodic;
      double level = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        const auto top = static_cast<double>(m - 1);
        random.push_back(1 + static_cast<std::int32_t>((u[i] + 0.5) * top));
        level = std::fmod(level + u[i] * 0.2 + 1.0, 1.0);  // a walk wrapped into [0, 1)
        smooth.push_back(1 + static_cast<std::int32_t>(level * top));
        periodic.push_back(static_cast<std::int32_t>(1 + (i * i) % 5 % (m - 1)));
      }
      const std::string at = " m " + std::to_string(m) + " n " + std::to_string(n);
      out.push_back({"random" + at, m, random});
      out.push_back({"smooth" + at, m, smooth});
      out.push_back({"periodic, exact repeats" + at, m, periodic});
      out.push_back(
          {"constant (information 0)" + at, m, std::vector<std::int32_t>(n, static_cast<std::int32_t>(m - 1))});
    }
  }
  return out;
}

// At every lag the estimate lies within its bound of the floating-point information,
// and the bound is small enough to settle all but near-ties.
TEST(HctsaCountedInformation, EstimateWithinItsBoundOfTheInformation) {
  const CountedInformation::Table table(700);
  CountedInformation counted(table);
  for (const Labels& c : label_cases()) {
    SCOPED_TRACE(c.why);
    histogram_ami::JointHistogram joint(c.m);
    counted.reset(c.labels, c.m);
    for (std::size_t lag = 0; lag < c.labels.size(); lag += 1 + lag / 16) {
      const CountedInformation::Estimate e = counted.at(lag);
      const double exact = joint.information(c.labels, lag);
      ASSERT_LE(std::fabs(e.value - exact), e.bound) << "lag " << lag << " " << e.value << " vs " << exact;
      ASSERT_LT(e.bound, 1e-11) << "lag " << lag;
    }
  }
}

// The value from the fixed-point sums of counts made the literal way: one pass over
// the pairs into a full matrix, then the cells, the rows and the columns. The
// streamed counts, in either form, give the same integers and so the same bits.
TEST(HctsaCountedInformation, ValueEqualsLiteralCounts) {
  const CountedInformation::Table table(700);
  CountedInformation counted(table);
  for (const Labels& c : label_cases()) {
    SCOPED_TRACE(c.why);
    const std::size_t n = c.labels.size();
    counted.reset(c.labels, c.m);
    for (std::size_t lag = 0; lag < n; ++lag) {
      std::vector<std::size_t> cells(c.m * c.m, 0), rows(c.m, 0), columns(c.m, 0);
      for (std::size_t l = 0; l + lag < n; ++l) {
        const auto a = static_cast<std::size_t>(c.labels[l]);
        const auto b = static_cast<std::size_t>(c.labels[l + lag]);
        ++cells[a * c.m + b];
        ++rows[a];
        ++columns[b];
      }
      std::int64_t d = 0;
      for (const std::size_t k : cells) d += table.f(k);
      for (const std::size_t k : rows) d -= table.f(k);
      for (const std::size_t k : columns) d -= table.f(k);
      const double t = static_cast<double>(n - lag);
      const double literal = static_cast<double>(d) / std::ldexp(t, table.scale_bits()) + std::log(t);
      ASSERT_EQ(counted.at(lag).value, literal) << "lag " << lag;
    }
  }
}

// Counts beyond 16 bits, and the fixed-point scale of a long series.
TEST(HctsaCountedInformation, LongSeries) {
  const std::size_t n = 70000;
  const std::vector<double> u = lcg_noise(n, 3);
  std::vector<std::int32_t> labels(n);
  for (std::size_t i = 0; i < n; ++i) labels[i] = u[i] < 0.4 ? 1 : 2 + static_cast<std::int32_t>(i % 3 == 0);
  const CountedInformation::Table table(n);
  CountedInformation counted(table);
  counted.reset(labels, 4);
  histogram_ami::JointHistogram joint(4);
  for (const std::size_t lag : {0u, 1u, 2u, 3u, 40000u, 69999u}) {
    const CountedInformation::Estimate e = counted.at(lag);
    const double exact = joint.information(labels, lag);
    EXPECT_LE(std::fabs(e.value - exact), e.bound) << lag;
    EXPECT_LT(e.bound, 1e-10) << lag;
  }
}

}  // namespace
}  // namespace tessaly
