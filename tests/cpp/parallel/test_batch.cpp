/*
 * Checks batch extraction: resolve_set and resolve_names turn a set name or a list of feature
 * names into BatchColumns, or into an Unresolved that says which name failed and why.
 * evaluate_batch then fills a row-major table, one row per series fetched through a callback, and
 * counts finished series in an atomic. Each cell must match, bit for bit, what the group's plan
 * computes with evaluate_serial on a plain copy of the same series. Further tests tie the combined
 * set to combined_plan and show that a cancelled Job stops a batch early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <variant>
#include <vector>

#include "parallel/batch.h"
#include "parallel/combined_table.h"
#include "parallel/worker_pool.h"
#include "support/bits.h"
#include "support/series.h"

namespace tessaly {
namespace {

// EXPECT instead of ASSERT because the function returns a value; on an Unresolved, std::get then
// throws std::bad_variant_access and the test fails there.
BatchColumns resolved(Resolution r) {
  EXPECT_TRUE(std::holds_alternative<BatchColumns>(r));
  return std::move(std::get<BatchColumns>(r));
}

SeriesView view_of(const std::vector<double>& v) {
  // A view is a byte pointer, a count of values and the stride between them in bytes.
  return {reinterpret_cast<const unsigned char*>(v.data()), v.size(), sizeof(double)};
}

// Series of every awkward kind, read in place: empty, one value, contiguous, every
// other value of a longer vector, and unaligned.
struct Fixture {
  std::vector<double> empty, one{2.5}, plain = normal_noise(300, 1), interleaved = normal_noise(400, 2);
  std::vector<unsigned char> bytes;
  std::vector<SeriesView> views;
  std::vector<std::vector<double>> copies;  // the same series as plain vectors

  Fixture() {
    const std::vector<double> shifted = normal_noise(250, 3);
    // One spare byte lets the copy start at offset 1, so the view's doubles sit off their natural
    // alignment.
    bytes.resize(shifted.size() * sizeof(double) + 1);
    std::memcpy(bytes.data() + 1, shifted.data(), shifted.size() * sizeof(double));
    // The fourth view steps two doubles at a time over 200 values, reading the even positions of
    // the 400, the same ones every_other collects below.
    views = {view_of(empty),
             view_of(one),
             view_of(plain),
             {reinterpret_cast<const unsigned char*>(interleaved.data()), 200, 2 * sizeof(double)},
             {bytes.data() + 1, shifted.size(), sizeof(double)}};
    std::vector<double> every_other;
    for (std::size_t i = 0; i < 400; i += 2) every_other.push_back(interleaved[i]);
    // copies follows the order of views, so copies[i] holds the values view i yields.
    copies = {empty, one, plain, every_other, shifted};
  }
};

TEST(Batch, EveryCellEqualsThePlanOfItsSetOnThatSeries) {
  const Fixture f;
  for (const char* name : {"catch22", "catch24", "catchamouse16", "tsfeatures", "hctsa", "combined"}) {
    // The absent choice must fall back to the set's normalize_by_default, as checked below.
    for (const std::optional<bool> normalize : {std::optional<bool>{}, std::optional(true), std::optional(false)}) {
      BatchOptions options;
      options.normalize = normalize;
      options.freq = 4;
      options.catch24 = true;
      options.hctsa = true;
      const BatchColumns columns = resolved(resolve_set(name, options));
      ASSERT_EQ(columns.groups.size(), 1u);
      const auto& g = columns.groups[0];
      const std::size_t width = columns.names.size();
      // Row-major: series i fills out[i * width] up to out[i * width + width - 1].
      std::vector<double> out(f.views.size() * width);
      std::atomic<std::size_t> done{0};
      evaluate_batch(
          columns, f.views.size(), [&](std::size_t i) { return f.views[i]; }, out, done);
      EXPECT_EQ(done.load(), f.views.size());

      const Plan& whole = *g.all.plan;
      EXPECT_EQ(whole.names(), columns.names);
      EXPECT_EQ(g.normalize, normalize.value_or(g.set->normalize_by_default));
      std::vector<double> expected(width);
      for (std::size_t i = 0; i < f.copies.size(); ++i) {
        whole.evaluate_serial(f.copies[i], g.normalize, expected);
        // Bits, not values, so the sign of zero and the bits of a NaN must match too.
        for (std::size_t j = 0; j < width; ++j)
          EXPECT_TRUE(bits(out[i * width + j]) == bits(expected[j]))
              << name << " series " << i << " " << columns.names[j];
      }
    }
  }
}

TEST(Batch, NamesComeFromTheFirstSetThatHasThemInTheOrderGiven) {
  const std::vector<std::string> names{"lumpiness", "DN_Spread_Std", "CO_f1ecac", "lumpiness", "entropy"};
  const BatchColumns columns = resolved(resolve_names(names, {}));
  // Both copies of lumpiness go to tsfeatures as output columns 0 and 3; names found in an earlier
  // set go to catch22 and catch24.
  EXPECT_EQ(columns.names, names);
  ASSERT_EQ(columns.groups.size(), 3u);  // catch22, catch24, tsfeatures in registry order
  EXPECT_EQ(columns.groups[0].set->name, "catch22");
  EXPECT_EQ(columns.groups[0].columns, (std::vector<std::size_t>{2}));
  EXPECT_EQ(columns.groups[1].set->name, "catch24");
  EXPECT_EQ(columns.groups[1].columns, (std::vector<std::size_t>{1}));
  EXPECT_EQ(columns.groups[2].set->name, "tsfeatures");
  EXPECT_EQ(columns.groups[2].columns, (std::vector<std::size_t>{0, 3, 4}));
  EXPECT_EQ(columns.groups[2].plan->size(), 3u);

  const Fixture f;
  std::vector<double> out(f.views.size() * names.size());
  std::atomic<std::size_t> done{0};
  evaluate_batch(
      columns, f.views.size(), [&](std::size_t i) { return f.views[i]; }, out, done);
  const BatchColumns ts = resolved(resolve_set("tsfeatures", {}));
  std::vector<double> row(ts.names.size());
  ts.groups[0].plan->evaluate_serial(f.copies[2], false, row);
  // Row 2 is the plain series with 5 columns; lumpiness and entropy sit at positions 2 and 13 of
  // the tsfeatures set, and the duplicated lumpiness column repeats the same value.
  EXPECT_TRUE(bits(out[2 * 5 + 0]) == bits(row[2]));  // lumpiness
  EXPECT_TRUE(bits(out[2 * 5 + 3]) == bits(row[2]));
  EXPECT_TRUE(bits(out[2 * 5 + 4]) == bits(row[13]));  // entropy
}

// The combined set is the plan combined_all_f runs for the same options: the
// families asked for, and the names hctsa shares with the others twice.
TEST(Batch, TheCombinedSetIsThePlanOfCombinedAllF) {
  BatchOptions options;
  options.catch24 = true;
  options.hctsa = true;
  options.freq = 4;
  const BatchColumns columns = resolved(resolve_set("combined", options));
  const auto combined = combined_plan({true, true, true, {4, 12, true}});
  // The group points at the very plan object combined_plan returns for these options, so the two
  // share one plan.
  EXPECT_EQ(columns.groups[0].plan.get(), &combined->plan);
  EXPECT_EQ(columns.names.size(), 566u);
  EXPECT_EQ(std::count(columns.names.begin(), columns.names.end(), "IN_AutoMutualInfoStats_40_gaussian_fmmi"), 2);

  options = {};
  options.catchamouse16 = false;
  options.freq = 1;
  EXPECT_EQ(resolved(resolve_set("combined", options)).names.size(), 20u + 13u);
}

TEST(Batch, UnresolvedRequestsSayWhy) {
  struct Case {
    Resolution r;
    Unresolved::Reason reason;
    std::string name;
    std::size_t position;
  };
  const std::vector<std::string> names{"CO_f1ecac", "no_such_feature"};
  // A feature name given as a set is still an unknown set; for a name list, position is the index
  // of the unknown entry.
  Case cases[] = {
      {resolve_set("catch23", {}), Unresolved::Reason::UnknownSet, "catch23", 0},
      {resolve_set("CO_f1ecac", {}), Unresolved::Reason::UnknownSet, "CO_f1ecac", 0},
      {resolve_names(names, {}), Unresolved::Reason::UnknownFeature, "no_such_feature", 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(std::holds_alternative<Unresolved>(c.r)) << c.name;
    const auto& why = std::get<Unresolved>(c.r);
    EXPECT_EQ(why.reason, c.reason);
    EXPECT_EQ(why.name, c.name);
    EXPECT_EQ(why.position, c.position);
  }
}

TEST(Batch, ACancelledBatchStopsBetweenSeries) {
  const BatchColumns columns = resolved(resolve_set("catch22", {}));
  const std::vector<double> y = normal_noise(2000, 4);
  // 100000 series of 2000 values cannot finish within the 30 ms wait, so the cancel lands
  // mid-batch; finish rethrows Cancelled and done shows the batch ended short.
  constexpr std::size_t kCount = 100000;
  std::vector<double> out(kCount * columns.names.size());
  std::atomic<std::size_t> done{0};
  Job job([&] {
    evaluate_batch(
        columns, kCount, [&](std::size_t) { return view_of(y); }, out, done);
  });
  EXPECT_FALSE(job.wait_for(std::chrono::milliseconds(30)));
  job.cancel();
  EXPECT_THROW(job.finish(), Cancelled);
  EXPECT_LT(done.load(), kCount);
}

}  // namespace
}  // namespace tessaly
