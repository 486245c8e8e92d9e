/*
 * Checks that the full hctsa table lists exactly the reference names, in order, each name once,
 * and that every call reads the series as given. It also checks that evaluating the whole table in
 * one plan gives the same bits for each output as a plan holding that output alone. Finally, on a
 * few chosen series kinds, the pooled results must match the step-by-step entry evaluation from
 * hctsa_literal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ami_series.h"
#include "hctsa/hctsa_table.h"
#include "hctsa_literal.h"
#include "hctsa_names.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

TEST(HctsaTable, HasTheFiveHundredAndTwelveNamesInOrder) {
  const Table& t = hctsa_table();
  ASSERT_EQ(t.outputs.size(), std::size(testing::kHctsaNames));
  std::set<std::string> distinct;
  for (std::size_t i = 0; i < t.outputs.size(); ++i) {
    EXPECT_EQ(t.outputs[i].name, testing::kHctsaNames[i]) << "position " << i + 1;
    distinct.insert(t.outputs[i].name);
    EXPECT_EQ(t.calls[t.outputs[i].call].input, Input::AsGiven) << t.outputs[i].name;
  }
  // A repeated name would leave the set smaller than the output count.
  EXPECT_EQ(distinct.size(), t.outputs.size());
}

TEST(HctsaTable, EveryOutputEqualsItsEntryEvaluatedAlone) {
  // A 200-point random walk, produced by a fixed-seed 64-bit congruential generator so every run
  // sees the same series.
  std::vector<double> y(200);
  std::uint64_t state = 12345;
  double level = 0.0;
  for (double& v : y) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Shifting out 11 bits leaves 53, and dividing by 2^53 maps them into [0, 1). The 0.5 offset
    // centres each step on zero.
    level += static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    v = level;
  }
  const Table& t = hctsa_table();
  const Plan all(t, Normalization::WholeSeries);
  for (const bool normalize : {false, true}) {
    std::vector<double> out(all.size());
    all.evaluate(y, normalize, out);
    for (std::uint32_t i = 0; i < t.outputs.size(); ++i) {
      double alone = 0.0;
      Plan(t, Normalization::WholeSeries, {i}).evaluate_serial(y, normalize, std::span<double>(&alone, 1));
      // memcmp compares the bytes, so NaN outputs must match too, and signed zeros must agree in
      // sign.
      EXPECT_EQ(std::memcmp(&alone, &out[i], sizeof alone), 0) << t.outputs[i].name;
    }
  }
}

// The whole list on the pool equals every entry alone by the literal steps, on a
// walk and on series whose ties and repeats trouble binning and neighbour searches.
TEST(HctsaTable, EveryOutputEqualsTheLiteralEvaluation) {
  const Table& t = hctsa_table();
  const Plan all(t, Normalization::WholeSeries);
  for (const ami_test::Named& s : ami_test::kinds(40, 31)) {
    // Only these four kinds are checked: a plain walk, an integer walk, a period-5 series and a
    // constant.
    if (s.name != "walk" && s.name != "integer walk" && s.name != "period 5" && s.name != "constant") continue;
    SCOPED_TRACE(s.name);
    const std::vector<double> z = zscore(s.y);
    std::vector<double> out(all.size());
    all.evaluate(s.y, true, out);
    // turns is kept across all entries of one series and handed to hctsa_literal::entry on each
    // call.
    std::map<std::string, std::vector<std::uint64_t>, std::less<>> turns;
    for (std::uint32_t i = 0; i < t.outputs.size(); ++i) {
      const double literal = hctsa_literal::entry(t, i, s.y, z, &turns);
      EXPECT_EQ(std::memcmp(&literal, &out[i], sizeof literal), 0)
          << t.outputs[i].name << " " << literal << " vs " << out[i];
    }
  }
}

}  // namespace
}  // namespace tessaly
