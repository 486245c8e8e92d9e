/*
 * Checks Plan over a toy table of probe calls: which values each call sees under per-feature
 * versus whole-series normalization and AsGiven versus OwnZscore input, that a selection reorders
 * names and runs only the calls it needs, and that Series shares a sort with NaN last.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "helpers/stats.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

struct Pick {
  std::size_t index;
};

// Writes y[index], the length, and the first value of the series it was handed.
void probe(const Series& y, const Pick& p, std::span<double> out) {
  out[0] = p.index < y.size() ? y.values()[p.index] : -1.0;
  out[1] = static_cast<double>(y.size());
  out[2] = y.given().empty() ? -1.0 : y.given()[0];
}

std::atomic<int> g_runs{0};
void counted(std::span<const double> y, const Pick&, std::span<double> out) {
  g_runs.fetch_add(1);
  out[0] = static_cast<double>(y.size());
}

Table toy() {
  TableBuilder b;
  const auto raw = b.add(make_call(&probe, Pick{0}, 3, Input::AsGiven));
  // The same probe twice, differing only in Input mode, so their outputs show which values each
  // mode hands over.
  const auto own = b.add(make_call(&probe, Pick{0}, 3, Input::OwnZscore));
  b.output("raw0", raw, 0);
  b.output("own0", own, 0);
  b.output("own_given", own, 2);
  b.output("raw_len", raw, 1);
  b.single("count", make_call(&counted, Pick{0}));
  return std::move(b).build();
}

TEST(Plan, ZScoresAsTheFamilySemanticsSay) {
  const Table t = toy();
  const std::vector<double> y{1.0, 2.0, 3.0};
  const double z0 = zscore(y)[0];
  const double zz0 = zscore(zscore(y))[0];
  std::vector<double> out(5);

  const Plan per_feature(t, Normalization::PerFeature);
  EXPECT_EQ(per_feature.names(), (std::vector<std::string>{"raw0", "own0", "own_given", "raw_len", "count"}));
  per_feature.evaluate(y, false, out);
  EXPECT_EQ(out, (std::vector<double>{1.0, 1.0, 1.0, 3.0, 3.0}));
  per_feature.evaluate(y, true, out);
  // Per feature, only the OwnZscore call z-scores; its given() still reports the raw 1.0.
  EXPECT_EQ(out, (std::vector<double>{1.0, z0, 1.0, 3.0, 3.0}));

  const Plan whole(t, Normalization::WholeSeries);
  whole.evaluate(y, true, out);
  // Whole series, every call receives the z-scored series, and the OwnZscore call z-scores it once
  // more, giving zz0.
  EXPECT_EQ(out, (std::vector<double>{z0, zz0, z0, 3.0, 3.0}));

  // A NaN makes the whole-series z-score the one-element series [NaN].
  const std::vector<double> with_nan{1.0, NAN, 3.0};
  whole.evaluate_serial(with_nan, true, out);
  EXPECT_TRUE(std::isnan(out[0]));
  // raw_len reads 1: the call saw the collapsed one-element series.
  EXPECT_EQ(out[3], 1.0);
}

TEST(Plan, RunsEachDistinctCallOnceAndOnlyTheSelectedOnes) {
  const Table t = toy();
  std::vector<double> out(2);
  g_runs = 0;
  // Indices {4, 0} select count then raw0 in that order; g_runs of 1 shows the counted call ran
  // once.
  const Plan selection(t, Normalization::PerFeature, {4, 0});
  EXPECT_EQ(selection.names(), (std::vector<std::string>{"count", "raw0"}));
  selection.evaluate(std::vector<double>{7.0, 8.0}, false, out);
  EXPECT_EQ(out, (std::vector<double>{2.0, 7.0}));
  EXPECT_EQ(g_runs.load(), 1);
}

TEST(Series, SharedSortIsTotalWithNaNLast) {
  const std::vector<double> y{3.0, NAN, -1.0, NAN, 2.0};
  const Series s(y);
  const auto sorted = s.shared().sorted();
  EXPECT_EQ(sorted[0], -1.0);
  EXPECT_EQ(sorted[2], 3.0);
  EXPECT_TRUE(std::isnan(sorted[3]) && std::isnan(sorted[4]));
  // Five values give four differences.
  EXPECT_EQ(s.shared().differences().size(), 4u);
}

}  // namespace
}  // namespace tessaly
