/*
 * Exercises the concurrency layer: parallel_for on the shared pool; Job, which runs a function in
 * the background under a thread limit and can be cancelled; run_inline, which runs the same loops
 * serially on the caller and polls a callback; and cumulative_extract, which evaluates a plan on
 * every prefix of a series. Cancellation reaches loop bodies between indices and long calls at
 * cancellation_point, and surfaces as Cancelled from finish or run_inline. Failures inside bodies,
 * nested or not, reach the waiting caller with their own exception type.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "helpers/internal_error.h"
#include "helpers/stats.h"
#include "parallel/cumulative.h"
#include "parallel/worker_pool.h"
#include "tsfeatures/hurst.h"

namespace tessaly {
namespace {

TEST(WorkerPool, VisitsEveryIndexOnceEvenWhenNested) {
  constexpr std::size_t kOuter = 37, kInner = 53;
  // One atomic counter per (i, j) pair; a count other than 1 means an index was skipped or run
  // twice, even with a loop nested inside a pool body.
  std::vector<std::atomic<int>> hits(kOuter * kInner);
  parallel_for(kOuter,
               [&](std::size_t i) { parallel_for(kInner, [&](std::size_t j) { hits[i * kInner + j].fetch_add(1); }); });
  for (const auto& h : hits) EXPECT_EQ(h.load(), 1);
  // An empty range must not call the body at all.
  parallel_for(0, [](std::size_t) { FAIL() << "no index for an empty range"; });
}

TEST(WorkerPool, RethrowsAWorkerFailureOnTheCaller) {
  // check throws InternalError when its condition fails, here at index 63; the inner out_of_range
  // below must also cross the outer loop with its type unchanged.
  EXPECT_THROW(parallel_for(100, [](std::size_t i) { check(i != 63, "boom"); }), InternalError);
  EXPECT_THROW(parallel_for(10,
                            [](std::size_t) {
                              parallel_for(10, [](std::size_t j) {
                                if (j == 7) throw std::out_of_range("inner");
                              });
                            }),
               std::out_of_range);
  EXPECT_GE(pool_threads(), 1u);
}

// ---- jobs ----------------------------------------------------------------------

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Job, RunsNestedLoopsAndRethrowsOnFinish) {
  // Both thread limits given to Job must run the nested loops to completion.
  for (const std::size_t threads : {std::size_t{0}, std::size_t{1}}) {
    std::vector<std::atomic<int>> hits(40 * 30);
    Job job(
        [&] { parallel_for(40, [&](std::size_t i) { parallel_for(30, [&](std::size_t j) { hits[i * 30 + j]++; }); }); },
        threads);
    job.finish();
    for (const auto& h : hits) EXPECT_EQ(h.load(), 1);
  }
  Job failing([] { parallel_for(100, [](std::size_t i) { check(i != 42, "boom"); }); });
  EXPECT_THROW(failing.finish(), InternalError);
}

TEST(Job, UsesNoMoreThreadsThanAsked) {
  std::atomic<int> active{0}, most{0};
  Job job(
      [&] {
        parallel_for(64, [&](std::size_t) {
          // most keeps the highest count of bodies seen running at once; compare_exchange_weak
          // reloads seen on failure, so the loop ends once most is at least now. The sleep keeps
          // bodies overlapping if a second thread ever took part.
          const int now = ++active;
          int seen = most.load();
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
          std::this_thread::sleep_for(200us);
          --active;
        });
      },
      1);
  job.finish();
  EXPECT_EQ(most.load(), 1);
}

// A loop of slow bodies, one level or nested as cumulative extraction nests them.
void slow_loops(std::atomic<int>& bodies, bool nested) {
  // 10000 bodies of 1 ms each in either shape, far longer than any wait in these tests.
  auto body = [&](std::size_t) {
    std::this_thread::sleep_for(1ms);
    ++bodies;
  };
  if (nested)
    parallel_for(100, [&](std::size_t) { parallel_for(100, body); });
  else
    parallel_for(10000, body);
}

TEST(Job, CancelStopsTheLoopsSoon) {
  for (const bool nested : {false, true}) {
    for (const std::size_t threads : {std::size_t{0}, std::size_t{1}}) {
      std::atomic<int> bodies{0};
      Job job([&] { slow_loops(bodies, nested); }, threads);
      // false from wait_for means the job was still running after 20 ms.
      EXPECT_FALSE(job.wait_for(20ms));
      const auto cancelled_at = Clock::now();
      job.cancel();
      const int running_at = bodies.load();
      EXPECT_THROW(job.finish(), Cancelled);
      // Only the bodies already running finish, at most one per thread; the clock
      // allows for a loaded machine, where a woken thread can wait its turn.
      const int stopped_at = bodies.load();
      EXPECT_LE(stopped_at - running_at, static_cast<int>(pool_threads()) + 1);
      EXPECT_LT(Clock::now() - cancelled_at, 1s);
      EXPECT_LT(stopped_at, 10000);
      // The extra sleep checks that no body starts after finish has returned.
      std::this_thread::sleep_for(5ms);
      EXPECT_EQ(bodies.load(), stopped_at) << "work went on after the job ended";
    }
  }
}

TEST(Job, EndingAJobCancelsAndWaitsForIt) {
  std::atomic<int> bodies{0};
  {
    // Leaving the scope destroys the job without finish or cancel; the counts below show the
    // destructor stopped the loops and waited for them.
    Job job([&] { slow_loops(bodies, true); });
  }
  const int stopped_at = bodies.load();
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(bodies.load(), stopped_at);
  EXPECT_LT(stopped_at, 10000);
}

// hurst scans every prefix (O(n^2), minutes for this length) in one call: its
// cancellation points end it soon after the job is cancelled, and do nothing outside
// a job.
TEST(Job, CancelStopsALongCallBetweenItsCancellationPoints) {
  const std::vector<double> y = [] {
    std::vector<double> v(400000);
    // Deterministic values with no NaN, long enough that one hurst call runs far past the 20 ms
    // wait.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::sin(0.37 * static_cast<double>(i * i % 1009));
    return v;
  }();
  double out = 0.0;
  Job job([&] { hurst(y, std::span(&out, 1)); });
  EXPECT_FALSE(job.wait_for(20ms));
  const auto cancelled_at = Clock::now();
  job.cancel();
  EXPECT_THROW(job.finish(), Cancelled);
  EXPECT_LT(Clock::now() - cancelled_at, 100ms);
  // Cancelling the job leaves nothing pending on the test thread, and a short hurst afterwards
  // still gives a finite result.
  EXPECT_NO_THROW(cancellation_point());
  hurst(std::span(y).first(300), std::span(&out, 1));
  EXPECT_TRUE(std::isfinite(out));
}

TEST(Job, LoopsOutsideJobsAreUnaffectedByThem) {
  std::atomic<int> bodies{0};
  Job job([&] { slow_loops(bodies, false); });
  std::atomic<int> hits{0};
  // These loops run while the job is busy and still complete all 50 * 20 = 1000 bodies.
  parallel_for(50, [&](std::size_t) { parallel_for(20, [&](std::size_t) { ++hits; }); });
  EXPECT_EQ(hits.load(), 1000);
  job.cancel();
  EXPECT_THROW(job.finish(), Cancelled);
}

// ---- work run inline ----------------------------------------------------------------

TEST(RunInline, LoopsTakeTheirIndicesInOrderOnTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  // order is a plain vector pushed without locking; the test relies on every body running on the
  // calling thread.
  std::vector<std::size_t> order;
  bool elsewhere = false;
  run_inline([&] {
    parallel_for(6, [&](std::size_t i) {
      parallel_for(7, [&](std::size_t j) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        order.push_back(i * 7 + j);
      });
    });
  });
  std::vector<std::size_t> expected(42);
  std::iota(expected.begin(), expected.end(), std::size_t{0});
  // 0 to 41 in order means each inner loop finishes before the next outer index starts.
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(elsewhere);
  EXPECT_THROW(run_inline([] { parallel_for(100, [](std::size_t i) { check(i != 63, "boom"); }); }), InternalError);
}

TEST(RunInline, PollIsAskedEveryPeriodAndFalseStopsTheWork) {
  for (const bool nested : {false, true}) {
    std::atomic<int> bodies{0};
    std::vector<Clock::time_point> polls;
    const auto began = Clock::now();
    // Poll every 10 ms; it answers true twice and false on the third call, which ends the work
    // with Cancelled. The timestamps show the spacing, and fewer than 1000 bodies show the work
    // stopped early.
    EXPECT_THROW(run_inline([&] { slow_loops(bodies, nested); }, 10ms,
                            [&] {
                              polls.push_back(Clock::now());
                              return polls.size() < 3;
                            }),
                 Cancelled);
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_GE(polls[0] - began, 10ms);
    EXPECT_GE(polls[2] - polls[1], 10ms);
    EXPECT_LT(bodies.load(), 1000);
  }
  // A long call without loops polls at its cancellation points.
  std::vector<double> y(400000);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = std::sin(0.37 * static_cast<double>(i * i % 1009));
  double out = 0.0;
  const auto began = Clock::now();
  // A poll that answers false at once must still end a hurst call, which runs no loops, within a
  // second.
  EXPECT_THROW(run_inline([&] { hurst(y, std::span(&out, 1)); }, 10ms, [] { return false; }), Cancelled);
  EXPECT_LT(Clock::now() - began, 1s);
  EXPECT_NO_THROW(cancellation_point());
}

// Writes the window's length and its last value.
void length_and_last(std::span<const double> y, std::span<double> out) {
  out[0] = static_cast<double>(y.size());
  out[1] = y.empty() ? -1.0 : y.back();
}

Table cumulative_toy() {
  TableBuilder b;
  // One call with two outputs: 0 is the length, 1 the last value. "b" is declared twice and the
  // later declaration, the length, is kept; the names mix upper case, underscore and lower case so
  // bytewise order gives A, VALUE, _x, b.
  const auto call = b.add(make_call(&length_and_last, 2));
  b.output("b", call, 1);
  b.output("A", call, 0);
  b.output("_x", call, 1);
  b.output("b", call, 0);
  return std::move(b).build();
}

TEST(Cumulative, ColumnsAreSortedBytewiseAndTheLastDuplicateWins) {
  const Table table = cumulative_toy();
  const Plan plan(table, Normalization::WholeSeries);
  const std::vector<double> y{5.0, 6.0, 7.0};
  // Row k covers the prefix of k + 1 values: A and b hold its length, _x its last value, and the
  // value column holds y[k].
  const CumulativeTable t = cumulative_extract(plan, y, false, "VALUE");
  EXPECT_EQ(t.feature_names, (std::vector<std::string>{"A", "VALUE", "_x", "b"}));
  ASSERT_EQ(t.rows.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(t.rows[k], (std::vector<double>{k + 1.0, y[k], y[k], k + 1.0}));

  // A value column named like a feature holds the feature.
  const CumulativeTable clash = cumulative_extract(plan, y, false, "A");
  EXPECT_EQ(clash.feature_names, (std::vector<std::string>{"A", "_x", "b"}));
  EXPECT_EQ(clash.rows[2], (std::vector<double>{3.0, 7.0, 3.0}));

  const CumulativeTable empty = cumulative_extract(plan, {}, false, "VALUE");
  EXPECT_TRUE(empty.feature_names.empty() && empty.rows.empty());
}

TEST(Cumulative, EachWindowIsNormalisedOnItsOwn) {
  const Table table = cumulative_toy();
  const Plan plan(table, Normalization::WholeSeries);
  const std::vector<double> y{1.0, 2.0, 4.0};
  const CumulativeTable t = cumulative_extract(plan, y, true, "VALUE");
  // Columns A, VALUE, _x, b: the z-scored last value of each prefix, the raw value.
  EXPECT_TRUE(std::isnan(t.rows[0][2]));  // one value has no spread
  // The second row sees only the prefix 1, 2, not the whole series.
  EXPECT_EQ(t.rows[1][2], zscore(std::vector<double>{1.0, 2.0})[1]);
  EXPECT_EQ(t.rows[2][2], zscore(y)[2]);
  EXPECT_EQ(t.rows[2][1], 4.0);
}

std::vector<std::uint64_t> bit_pattern(const std::vector<double>& v) {
  // Comparing raw bits treats identical NaNs as equal and tells -0.0 from 0.0.
  std::vector<std::uint64_t> bits(v.size());
  std::memcpy(bits.data(), v.data(), v.size() * sizeof(double));
  return bits;
}

// The window's length, its last value as handed over (guards see it) and as
// measured, from a call that z-scores its own input.
void given_and_measured(const Series& y, std::span<double> out) {
  out[0] = static_cast<double>(y.size());
  // given() is the window as handed to the call, values() what the call measures; they differ
  // under Input::OwnZscore.
  out[1] = y.given().empty() ? -1.0 : y.given().back();
  out[2] = y.values().empty() ? -1.0 : y.values().back();
}

void fails_on_long_windows(std::span<const double> y, std::span<double> out) {
  // Throws through check once a window reaches 20 values.
  check(y.size() < 20, "window too long");
  out[0] = 0.0;
}

TEST(Cumulative, EveryRowEqualsItsPrefixEvaluatedAloneWhateverTheCallOrder) {
  TableBuilder b;
  const auto own = b.add(make_call(&given_and_measured, 3, Input::OwnZscore, 5));
  b.single("len", make_call(&length_and_last, 2, Input::AsGiven, 1));
  b.output("given", own, 1);
  b.output("measured", own, 2);
  b.single("last", make_call(&length_and_last, 2, Input::AsGiven, 9));
  const Table table = std::move(b).build();
  const Plan plan(table, Normalization::WholeSeries);
  std::vector<double> y(57);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = std::sin(0.7 * static_cast<double>(i * i));
  for (const bool normalize : {false, true}) {
    const CumulativeTable t = cumulative_extract(plan, y, normalize, "VALUE");
    // Bytewise sorting puts the upper-case VALUE before the lower-case names.
    ASSERT_EQ(t.feature_names, (std::vector<std::string>{"VALUE", "given", "last", "len", "measured"}));
    ASSERT_EQ(t.rows.size(), y.size());
    CumulativeTable inline_table;
    // The inline run must reproduce the pooled one to the bit.
    run_inline([&] { inline_table = cumulative_extract(plan, y, normalize, "VALUE"); });
    ASSERT_EQ(inline_table.rows.size(), y.size());
    for (std::size_t k = 0; k < y.size(); ++k) {
      EXPECT_EQ(bit_pattern(inline_table.rows[k]), bit_pattern(t.rows[k])) << "window " << k << " inline";
      std::vector<double> alone(plan.size());
      plan.evaluate_serial(std::span<const double>(y).first(k + 1), normalize, alone);
      // The plan keeps declaration order len, given, measured, last, so alone[0] to alone[3] are
      // rearranged into the sorted column order.
      const std::vector<double> expected{y[k], alone[1], alone[3], alone[0], alone[2]};
      for (std::size_t j = 0; j < expected.size(); ++j)
        EXPECT_TRUE(expected[j] == t.rows[k][j] || (std::isnan(expected[j]) && std::isnan(t.rows[k][j])))
            << "window " << k << ", column " << t.feature_names[j];
    }
  }

  TableBuilder failing;
  failing.single("ok", make_call(&length_and_last, 2));
  failing.single("bad", make_call(&fails_on_long_windows));
  const Table bad = std::move(failing).build();
  // With 57 values, windows from 20 on make the bad call throw, and the InternalError must come
  // out of cumulative_extract.
  EXPECT_THROW(cumulative_extract(Plan(bad, Normalization::WholeSeries), y, true, "VALUE"), InternalError);
}

}  // namespace
}  // namespace tessaly
