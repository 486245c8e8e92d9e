// Timings of the whole hctsa list, not run by default:
//   TESSALY_NUM_THREADS=1 unit_tests --gtest_also_run_disabled_tests --gtest_filter='*HctsaTableTiming*'
// The pool size is fixed per process, so run it once per thread count. Best of
// several runs: wall time, and processor time of the whole process (all threads).
// The literal evaluation runs every entry alone, the heavy ones by the literal
// steps of tests/cpp/hctsa/*literal*.h. A report, never a pass/fail check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hctsa/hctsa_table.h"
#include "hctsa_literal.h"
#include "helpers/stats.h"
#include "parallel/plan.h"
#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

struct Times {
  double wall = 1e300;
  double cpu = 1e300;
};

double process_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

Times best_of(int runs, const std::function<void()>& f) {
  Times best;
  for (int r = 0; r < runs; ++r) {
    const double cpu0 = process_ms();
    const auto wall0 = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - wall0;
    best.wall = std::min(best.wall, wall.count());
    best.cpu = std::min(best.cpu, process_ms() - cpu0);
  }
  return best;
}

// Standard normal variates: Box-Muller on a 64-bit linear congruential generator.
std::vector<double> normals(std::size_t n, std::uint64_t seed) {
  std::vector<double> out(n);
  std::uint64_t s = seed;
  auto uniform = [&] {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(s >> 11) + 0.5) * 0x1p-53;
  };
  for (double& v : out) v = std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
  return out;
}

// A random walk with observation noise, white noise, and a sine with noise.
std::vector<double> series(std::string_view kind, std::size_t n) {
  std::vector<double> e = normals(n, 20261211 + n);
  if (kind == "noise") return e;
  std::vector<double> f = normals(n, 7 + n);
  if (kind == "sine") {
    for (std::size_t i = 0; i < n; ++i) e[i] = std::sin(0.05 * static_cast<double>(i)) + 0.3 * e[i];
    return e;
  }
  double level = 0.0;
  for (std::size_t i = 0; i < n; ++i) e[i] = (level += e[i]) + f[i];
  return e;
}

TEST(HctsaTableTiming, DISABLED_WholeListAndLiteral) {
  const Table& t = hctsa_table();
  const Plan plan(t, Normalization::WholeSeries);
  std::vector<double> out(plan.size());
  std::printf("pool threads: %zu\n%-6s %6s %12s %12s\n", pool_threads(), "series", "n", "wall ms", "cpu ms");
  for (const std::string_view kind : {"walk", "noise", "sine"}) {
    for (const std::size_t n : {100u, 1000u, 5000u}) {
      const std::vector<double> y = series(kind, n);
      const Times b = best_of(n >= 5000 ? 5 : 20, [&] { plan.evaluate(y, true, out); });
      std::printf("%-6s %6zu %12.3f %12.3f\n", std::string(kind).c_str(), n, b.wall, b.cpu);
      std::fflush(stdout);
    }
  }
  std::printf("%-6s %6s %12s %12s %8s\n", "series", "n", "literal ms", "list ms", "ratio");
  for (const std::size_t n : {100u, 300u}) {
    const std::vector<double> y = series("walk", n);
    const std::vector<double> z = zscore(y);
    double sink = 0.0;
    const Times literal = best_of(1, [&] {
      for (std::uint32_t i = 0; i < t.outputs.size(); ++i) sink += hctsa_literal::entry(t, i, y, z);
    });
    const Times list = best_of(20, [&] { plan.evaluate(y, true, out); });
    std::printf("%-6s %6zu %12.1f %12.3f %8.0f\n", "walk", n, literal.cpu, list.cpu, literal.cpu / list.cpu);
    EXPECT_FALSE(std::isinf(sink));
  }
}

}  // namespace
}  // namespace tessaly
