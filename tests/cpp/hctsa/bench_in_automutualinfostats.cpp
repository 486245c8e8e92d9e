// Timings of the automutual-information blocks, not run by default:
//   unit_tests --gtest_also_run_disabled_tests --gtest_filter='*AmiTiming*'
// Best of several runs, in processor time of the calling thread (steadier than wall
// time on a shared machine); a report, never a pass/fail check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "ami_series.h"
#include "hctsa/correlation/automutualinfo_table.h"
#include "hctsa/correlation/in_automutualinfostats.h"
#include "helpers/stats.h"
#include "literal_ami.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

// Processor time of the calling thread in milliseconds.
double thread_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Keeps the fastest of runs calls, which is least affected by interruptions.
double best_ms(const std::function<void()>& f, int runs) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const double t0 = thread_ms();
    f();
    best = std::min(best, thread_ms() - t0);
  }
  return best;
}

TEST(HctsaAmiTiming, DISABLED_BlocksAndLiteralKraskov) {
  TableBuilder b;
  add_hctsa_automutualinfo(b);
  // A table holding only the automutual-information entries, evaluated with whole-series
  // normalization.
  const Table table = std::move(b).build();
  const Plan plan(table, Normalization::WholeSeries);
  std::vector<double> out(plan.size());

  std::printf("%6s  %10s  %10s  %10s  %10s  %10s\n", "n", "4 calls", "gauss 40", "kraskov 40", "gauss d20",
              "kraskov d20");
  for (const std::size_t n : {100u, 1000u, 5000u}) {
    // Z-scored walk and its first differences, matching the lags 40 and 20 timed below.
    const std::vector<double> y = zscore(ami_test::walk(n, 7));
    const std::vector<double> d = first_differences(y);
    const int runs = n >= 5000 ? 5 : 20;
    std::vector<double> w40(ami_block_width(40)), w20(ami_block_width(20));
    // Writes into w, sized by ami_block_width; the lag passed is the width less 15.
    auto run = [&](std::span<const double> s, AmiEstimator e, std::vector<double>& w) {
      in_automutualinfostats(s, AmiParams{e, static_cast<std::uint32_t>(w.size() - 15)}, w);
    };
    // Columns: the whole table run serially, then each estimator on the series at lag 40 and on
    // the differences at lag 20.
    std::printf("%6zu  %10.3f  %10.3f  %10.3f  %10.3f  %10.3f\n", n,
                best_ms([&] { plan.evaluate_serial(y, true, out); }, runs),
                best_ms([&] { run(y, AmiEstimator::Gaussian, w40); }, runs),
                best_ms([&] { run(y, AmiEstimator::Kraskov, w40); }, runs),
                best_ms([&] { run(d, AmiEstimator::Gaussian, w20); }, runs),
                best_ms([&] { run(d, AmiEstimator::Kraskov, w20); }, runs));
  }

  std::printf("%6s  %14s  %14s  %8s\n", "n", "literal kraskov", "fast kraskov", "ratio");
  for (const std::size_t n : {100u, 300u}) {
    const std::vector<double> y = zscore(ami_test::walk(n, 7));
    const std::vector<double> d = first_differences(y);
    // The literal estimator is slow, so it gets only 3 runs against 20 for the fast one.
    const double literal = best_ms(
        [&] {
          literal::ami_kraskov(y, 40);
          literal::ami_kraskov(d, 20);
        },
        3);
    const double fast = best_ms(
        [&] {
          ami_kraskov(y, 40);
          ami_kraskov(d, 20);
        },
        20);
    // Ratio of literal to fast time.
    std::printf("%6zu  %14.3f  %14.3f  %8.0f\n", n, literal, fast, literal / fast);
  }
}

}  // namespace
}  // namespace tessaly
