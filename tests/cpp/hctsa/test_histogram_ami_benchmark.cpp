// Timings of the histogram automutual-information entries, against the literal
// evaluation (every entry alone, by the literal steps). Disabled; run it with
// --gtest_also_run_disabled_tests --gtest_filter='*HistogramAmiBenchmark*'.
// Times are the calling thread's CPU time, best of several runs, so that other
// work on a shared machine counts little.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/series.h"
#include "hctsa/correlation/co_compareminami.h"
#include "hctsa/correlation/histogram_ami_table.h"
#include "histogram_ami_literal.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

// CPU time used by the calling thread, in milliseconds: seconds times 1e3 plus nanoseconds times
// 1e-6, so 2 s and 500000 ns give 2000.5 ms. Only differences between two readings are used, so
// where the clock starts does not matter.
double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Runs f the given number of times and keeps the smallest elapsed CPU time. Starting at 1e300 lets
// the first run always replace it; with zero runs, 1e300 comes back.
double best_of(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double start = cpu_ms();
    f();
    best = std::min(best, cpu_ms() - start);
  }
  return best;
}

// A named generator of test series of a requested length. make is a plain function pointer, so
// each lambda in kKinds must capture nothing.
struct Kind {
  std::string name;
  std::vector<double> (*make)(std::size_t n);
};

const Kind kKinds[] = {
    {"noise", [](std::size_t n) { return lcg_noise(n, 3); }},
    {"random walk", [](std::size_t n) { return lcg_walk(n, 3); }},
    {"sine + noise",
     [](std::size_t n) {
       std::vector<double> y = lcg_noise(n, 4);
       // A sine of period 2π / 0.05, about 126 samples, with the noise scaled down to 0.3.
       for (std::size_t i = 0; i < n; ++i) y[i] = std::sin(0.05 * static_cast<double>(i)) + 0.3 * y[i];
       return y;
     }},
};

// Builds a table of either group or both. The histogram entries are added first, so the
// histogram-only and compare-only plans can write into the front of the full output buffer.
Table histogram_ami_table(bool histogram, bool compare) {
  TableBuilder b;
  if (histogram) add_hctsa_histogram_ami(b);
  if (compare) add_hctsa_compareminami(b);
  return std::move(b).build();
}

// The 104 entries one by one, each by the literal steps, on the z-scored series.
void literal_entries(const std::vector<double>& z) {
  // Every value is added into sink, so each result is used and checked once at the end.
  double sink = 0.0;
  const HistogramAmiBinning methods[] = {HistogramAmiBinning::Std1, HistogramAmiBinning::Std2,
                                         HistogramAmiBinning::Even, HistogramAmiBinning::Quantiles};
  // 4 methods × 3 bin counts × 5 lags give the 60 histogram entries.
  for (const HistogramAmiBinning m : methods)
    for (const std::uint64_t bins : {2u, 5u, 10u})
      for (std::size_t lag = 1; lag <= 5; ++lag) sink += histogram_literal::co_histogramami(z, lag, m, bins);
  std::vector<double> out(kCompareMinAmiStatistics.size());
  // The turns and the whole statistics vector are recomputed for every statistic slot, as if each
  // of the 4 × 11 entries were computed alone.
  for (const HistogramAmiBinning m : methods)
    for (std::size_t statistic = 0; statistic < out.size(); ++statistic)
      compareminami_statistics(histogram_literal::compareminami_turns(z, m), out);
  // Only rejects an infinite sum; a NaN passes, since isinf(NaN) is false.
  EXPECT_FALSE(std::isinf(sink + out[0]));
}

TEST(HctsaHistogramAmiBenchmark, DISABLED_Timings) {
  const Table all = histogram_ami_table(true, true);
  const Table histogram = histogram_ami_table(true, false);
  const Table compare = histogram_ami_table(false, true);
  const Plan plan_all(all, Normalization::WholeSeries);
  const Plan plan_histogram(histogram, Normalization::WholeSeries);
  const Plan plan_compare(compare, Normalization::WholeSeries);
  std::printf("%-13s %6s %12s %12s %12s %12s %9s\n", "series", "n", "104 entries", "60 HistAMI", "44 CmpMinAmi",
              "literal 104", "ratio");
  for (const Kind& kind : kKinds) {
    for (const std::size_t n : {100u, 300u, 1000u, 5000u}) {
      const std::vector<double> y = kind.make(n);
      std::vector<double> out(plan_all.size());
      // The 5000-point series are timed 3 times instead of 10.
      const int runs = n >= 5000 ? 3 : 10;
      const double t_all = best_of(runs, [&] { plan_all.evaluate_serial(y, true, out); });
      // The partial plans reuse the first 60 or 44 slots of the 104-slot buffer, so the timed
      // lambdas allocate no output.
      const double t_hist = best_of(runs, [&] { plan_histogram.evaluate_serial(y, true, {out.data(), 60}); });
      const double t_cmp = best_of(runs, [&] { plan_compare.evaluate_serial(y, true, {out.data(), 44}); });
      std::printf("%-13s %6zu %9.3f ms %9.3f ms %9.3f ms", kind.name.c_str(), n, t_all, t_hist, t_cmp);
      // The literal path is timed once, and only for n of 100 and 300. It gets an explicit
      // z-scored copy, while the plans normalize internally. The ratio is literal time over the
      // full plan's time.
      if (n <= 300) {
        const std::vector<double> z = zscore(y);
        const double t_literal = best_of(1, [&] { literal_entries(z); });
        std::printf(" %9.0f ms %8.0fx", t_literal, t_literal / t_all);
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
}

}  // namespace
}  // namespace tessaly
