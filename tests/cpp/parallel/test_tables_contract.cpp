// The contract every family table keeps: each output, evaluated with the whole
// table on the worker pool, equals the same output evaluated alone on the calling
// thread (the single-feature function), on every kind of series, with and without
// normalisation, in both normalisation modes; and nothing throws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "parallel/plan.h"
#include "support/bits.h"
#include "support/series.h"
#include "tsfeatures/tsfeatures_table.h"

namespace tessaly {
namespace {

// Pairs the label used in failure traces with the series it names.
struct NamedSeries {
  std::string name;
  std::vector<double> y;
};

// Takes y by value, so the returned copy carries v at index at and the caller's vector is
// untouched; at must be below y.size().
std::vector<double> with(std::vector<double> y, std::size_t at, double v) {
  y[at] = v;
  return y;
}

const std::vector<NamedSeries>& series_kinds() {
  // Built once on first use and shared by both tests. The kinds cover lengths 0 to 3, constant and
  // zero series, NaN and infinities at the start, middle and end, magnitudes near overflow and
  // underflow, and a large offset.
  static const std::vector<NamedSeries> kinds = [] {
    const std::vector<double> noise = scaled(lcg_noise(300, 3), 2.0, 1.0);
    std::vector<double> ramp(64);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i);
    std::vector<double> offset = lcg_noise(60, 9);
    // Each value becomes 1e17 plus a multiple of 16; doubles near 1e17 are spaced 16 apart, so
    // every value is exact while the steps are tiny against the offset.
    for (double& v : offset) v = 1e17 + 16.0 * std::floor((v + 0.5) * 5.0);
    return std::vector<NamedSeries>{
        {"empty", {}},
        {"one", {1.5}},
        {"two", {1.0, 2.0}},
        {"three", {3.0, 1.0, 2.0}},
        {"constant", std::vector<double>(50, 4.0)},
        {"zeros", std::vector<double>(40, 0.0)},
        {"nan", with(lcg_walk(60, 1), 30, kQNaN)},
        {"nan first", with(lcg_walk(60, 2), 0, kQNaN)},
        {"inf", with(lcg_walk(60, 4), 5, kInf)},
        {"-inf", with(lcg_walk(60, 5), 59, -kInf)},
        {"huge", scaled(lcg_noise(60, 6), 1e300)},
        {"near max", scaled(lcg_symmetric(40, 7), 1.7e308)},
        {"1e17 plus steps", offset},
        {"tiny", scaled(lcg_noise(60, 8), 1e-300)},
        {"ramp", ramp},
        {"walk 32", lcg_walk(32, 10)},
        {"noise 300", noise},
    };
  }();
  return kinds;
}

struct TableCase {
  std::string name;
  std::function<const Table&()> table;
};

const std::vector<TableCase>& tables() {
  static const std::vector<TableCase> all = [] {
    std::vector<TableCase> t = {{"catch22", catch22_table}, {"catchamouse16", catchamouse16_table}};
    // The tsfeatures tables have static storage so the lambdas below can return references to
    // them; the catch22 and catchamouse16 functions are stored directly.
    static const Table ts_plain = tsfeatures_table({std::nullopt, 12, true});
    static const Table ts_seasonal = tsfeatures_table({4, 3, false});
    t.push_back({"tsfeatures", []() -> const Table& { return ts_plain; }});
    t.push_back({"tsfeatures freq 4", []() -> const Table& { return ts_seasonal; }});
    return t;
  }();
  return all;
}

TEST(TablesContract, EveryOutputAloneEqualsTheWholeTableOnThePoolAndSerially) {
  for (const TableCase& tc : tables()) {
    const Table& table = tc.table();
    for (const Normalization mode : {Normalization::PerFeature, Normalization::WholeSeries}) {
      const Plan whole(table, mode);
      std::vector<Plan> alone;
      // alone[i] is a plan restricted to output i alone, so it can be compared with slot i of the
      // whole-table plan.
      for (std::uint32_t i = 0; i < table.outputs.size(); ++i) alone.emplace_back(table, mode, std::vector{i});
      for (const NamedSeries& s : series_kinds()) {
        for (const bool normalize : {false, true}) {
          SCOPED_TRACE(tc.name + " / " + s.name + (normalize ? " / normalised" : "") +
                       (mode == Normalization::WholeSeries ? " / whole series" : ""));
          // pooled and serial come from the same plan: the first runs on the worker pool, the
          // second on the calling thread.
          std::vector<double> pooled(whole.size()), serial(whole.size());
          ASSERT_NO_THROW(whole.evaluate(s.y, normalize, pooled));
          ASSERT_NO_THROW(whole.evaluate_serial(s.y, normalize, serial));
          for (std::size_t i = 0; i < whole.size(); ++i) {
            double single = 0.0;
            ASSERT_NO_THROW(alone[i].evaluate_serial(s.y, normalize, {&single, 1}));
            // Each output is compared twice, so a failure shows whether the pool or the grouping
            // of outputs broke the contract.
            EXPECT_TRUE(same_bits(pooled[i], serial[i])) << whole.name(i) << ": " << pooled[i] << " vs " << serial[i];
            EXPECT_TRUE(same_bits(pooled[i], single)) << whole.name(i) << ": " << pooled[i] << " vs " << single;
          }
        }
      }
    }
  }
}

TEST(TablesContract, OutputsHaveDistinctNamesAndValidSlots) {
  for (const TableCase& tc : tables()) {
    SCOPED_TRACE(tc.name);
    const Table& table = tc.table();
    for (std::size_t i = 0; i < table.outputs.size(); ++i) {
      const Output& o = table.outputs[i];
      // ASSERT stops this table before calls[o.call] on the next line can be read out of range.
      ASSERT_LT(o.call, table.calls.size());
      EXPECT_LT(o.slot, table.calls[o.call].width) << o.name;
      // index_of must map each name back to its own position, which a repeated name breaks.
      EXPECT_EQ(table.index_of(o.name), i) << "repeated name " << o.name;
    }
  }
  EXPECT_EQ(catch22_table().outputs.size(), 21u);
  // The flag of catch22_plan decides between 20 outputs and all 21 of the table.
  EXPECT_EQ(catch22_plan(false).size(), 20u);
  EXPECT_EQ(catch22_plan(true).size(), 21u);
  EXPECT_EQ(catchamouse16_table().outputs.size(), 19u);
  EXPECT_EQ(tsfeatures_table({1, 12, true}).outputs.size(), 14u);
}

}  // namespace
}  // namespace tessaly
