#include "hctsa/correlation/in_automutualinfostats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

#include "hctsa/correlation/co_autocorr.h"
#include "hctsa/helpers/digamma.h"
#include "hctsa/helpers/max_norm_neighbours.h"
#include "hctsa/helpers/sorted_counts.h"
#include "helpers/autocorrelation.h"
#include "helpers/internal_error.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"
#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

constexpr std::size_t kNeighbours = 4;  // MaxNormNeighbours finds the 4th

// Lags of "ami" + optional "+" + decimal digits; 0 (no lag) for any other text.
// Saturates: a lag that large lies beyond every sequence.
std::uint64_t parse_ami_lag(std::string_view s) {
  if (!s.starts_with("ami")) return 0;
  s.remove_prefix(3);
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t lag = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    lag = lag > (kMax - digit) / 10 ? kMax : lag * 10 + digit;
  }
  return lag;
}

// Positions k + 1 where the differences d turn: up then down (maxima) or down then
// up (minima).
std::vector<std::int32_t> turning_positions(std::span<const double> d, bool maxima) {
  std::vector<std::int32_t> positions;
  for (std::size_t k = 0; k + 1 < d.size(); ++k) {
    const bool turns = maxima ? d[k] > 0 && d[k + 1] < 0 : d[k] < 0 && d[k + 1] > 0;
    if (turns) positions.push_back(static_cast<std::int32_t>(k + 1));
  }
  return positions;
}

// The proportion of turns, (count - 1 when count >= 2, else 0) / floor(N / 2).
double turning_proportion(std::size_t count, std::size_t length) {
  const std::size_t counted = count >= 2 ? count - 1 : 0;
  return static_cast<double>(counted) / static_cast<double>(length / 2);
}

// The most frequent gap between consecutive positions (ties to the smallest) and
// the share of gaps equal to it; NaN for fewer than two positions.
void mode_period(std::span<const std::int32_t> positions, double& mode, double& share) {
  mode = share = kNaN;
  if (positions.size() < 2) return;
  std::vector<std::int32_t> periods(positions.size() - 1);
  for (std::size_t m = 0; m + 1 < positions.size(); ++m) periods[m] = positions[m + 1] - positions[m];
  const std::int32_t most = int_mode(periods);
  const auto equal = std::count(periods.begin(), periods.end(), most);
  mode = static_cast<double>(most);
  share = static_cast<double>(equal) / static_cast<double>(periods.size());
}

// The share of consecutive pairs on opposite sides of level c; NaN when the sequence
// has fewer than two values or holds NaN.
double crossing_proportion(std::span<const double> ami, double c) {
  if (ami.size() <= 1 || has_nan(ami)) return kNaN;
  std::vector<double> w(ami.size() - 1);
  for (std::size_t k = 0; k + 1 < ami.size(); ++k) w[k] = (ami[k] - c) * (ami[k + 1] - c) < 0 ? 1.0 : 0.0;
  return mean(w);
}

}  // namespace

std::uint64_t ami_lag_count(std::size_t n, std::uint64_t max_tau) {
  return std::min(max_tau, to_unsigned_saturating(std::ceil(static_cast<double>(n) * 0.5)));
}

std::vector<double> ami_gaussian(std::span<const double> y, std::uint64_t max_tau) {
  const std::size_t n = y.size();
  std::vector<double> ami(ami_lag_count(n, max_tau), kNaN);
  if (!all_finite(y)) return ami;
  LaggedCorrelations(y).evaluate(1, ami);
  for (double& r : ami) r = -0.5 * std::log(1.0 - r * r);
  return ami;
}

std::vector<double> ami_kraskov(std::span<const double> y, std::uint64_t max_tau) {
  const std::size_t n = y.size();
  std::vector<double> ami(ami_lag_count(n, max_tau), kNaN);
  // Every lag needs n - lag >= k + 1 points.
  if (!all_finite(y) || n < kNeighbours + 2) return ami;
  check(n < std::numeric_limits<std::uint32_t>::max(), "Kraskov estimate of too long a series");

  // psi of every integer argument the estimator can ask for (counts + 1 and M are
  // at most n - 1), each by the same formula.
  std::vector<double> psi(n);
  for (std::size_t m = 1; m < n; ++m) psi[m] = digamma(static_cast<double>(m));
  const double psi_k = digamma(static_cast<double>(kNeighbours));

  // One sort of the series; each lag's orders of x and z are subsequences of it.
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return y[a] < y[b]; });

  // Lags are independent: each writes its own element, whatever runs it. A task
  // keeps its buffers from one lag to the next.
  struct Buffers {
    std::vector<std::uint32_t> by_x, by_z, rank_x, rank_z;
    std::vector<double> xs, zs, eps;
    SortedCounts count_x, count_z;
    MaxNormNeighbours neighbours;
  };
  auto one_lag = [&](std::size_t k, Buffers& w) {
    const std::size_t lag = k + 1;
    const std::size_t m = n - lag;
    if (m < kNeighbours + 1) return;
    for (auto* v : {&w.by_x, &w.by_z, &w.rank_x, &w.rank_z}) v->resize(m);
    for (auto* v : {&w.xs, &w.zs, &w.eps}) v->resize(m);
    std::uint32_t rx = 0;
    std::uint32_t rz = 0;
    for (const std::uint32_t i : order) {
      if (i < m) {
        w.rank_x[i] = rx;
        w.by_x[rx] = i;
        w.xs[rx++] = y[i];
      }
      if (i >= lag) {
        const auto j = static_cast<std::uint32_t>(i - lag);
        w.rank_z[j] = rz;
        w.by_z[rz] = j;
        w.zs[rz++] = y[i];
      }
    }
    w.count_x.reset(w.xs);
    w.count_z.reset(w.zs);
    w.neighbours.fourth_distances(y.subspan(0, m), y.subspan(lag, m), w.by_x, w.by_z, w.eps);
    double s = -0.0;
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t nx = w.count_x.count(w.rank_x[i], w.eps[i]);
      const std::size_t nz = w.count_z.count(w.rank_z[i], w.eps[i]);
      s += psi[nx + 1] + psi[nz + 1];
    }
    ami[k] = psi_k - s / static_cast<double>(m) + psi[m];
  };
  parallel_for_interleaved(
      ami.size(), [] { return Buffers{}; }, one_lag);
  return ami;
}

void ami_statistics(std::span<const double> ami, std::uint64_t max_tau, std::span<double> out) {
  check(out.size() == kAmiStatistics.size(), "automutual-information statistics of the wrong width");
  const std::size_t count = ami.size();
  std::vector<double> d(count > 0 ? count - 1 : 0);
  for (std::size_t k = 0; k < d.size(); ++k) d[k] = ami[k + 1] - ami[k];

  out[0] = mean(ami);
  out[1] = sample_std(ami);

  std::size_t extrema = 0;
  for (std::size_t k = 0; k + 1 < d.size(); ++k)
    if (d[k] * d[k + 1] < 0) ++extrema;
  out[2] = count == 0 ? kNaN : static_cast<double>(extrema) / static_cast<double>(count - 1);

  out[3] = static_cast<double>(max_tau);
  for (std::size_t i = 2; i < count; ++i) {
    if (ami[i - 2] > ami[i - 1] && ami[i] > ami[i - 1]) {
      out[3] = static_cast<double>(i - 1);
      break;
    }
  }

  const std::vector<std::int32_t> maxima = turning_positions(d, true);
  out[4] = turning_proportion(maxima.size(), count);
  mode_period(maxima, out[5], out[6]);
  const std::vector<std::int32_t> minima = turning_positions(d, false);
  out[7] = turning_proportion(minima.size(), count);
  mode_period(minima, out[8], out[9]);

  out[10] = crossing_proportion(ami, mean(ami));
  out[11] = crossing_proportion(ami, series_median(ami));
  out[12] = crossing_proportion(ami, quantile(ami, 0.1));
  out[13] = crossing_proportion(ami, quantile(ami, 0.9));
  out[14] = co_autocorr_at(ami, 1);
}

void in_automutualinfostats(std::span<const double> y, const AmiParams& p, std::span<double> out) {
  check(out.size() == ami_block_width(p.max_tau), "automutual-information block of the wrong width");
  std::fill(out.begin(), out.end(), kNaN);
  if (y.size() < 2 || !all_finite(y)) return;
  const std::vector<double> ami =
      p.estimator == AmiEstimator::Kraskov ? ami_kraskov(y, p.max_tau) : ami_gaussian(y, p.max_tau);
  std::copy(ami.begin(), ami.end(), out.begin());
  ami_statistics(ami, p.max_tau, out.subspan(p.max_tau));
}

double in_automutualinfostats(std::span<const double> y, std::uint64_t max_tau, std::string_view method,
                              std::string_view output) {
  const auto named = std::find(kAmiStatistics.begin(), kAmiStatistics.end(), output);
  const std::uint64_t lag = named == kAmiStatistics.end() ? parse_ami_lag(output) : 0;
  if (named == kAmiStatistics.end() && lag == 0) return kNaN;
  if (y.size() < 2 || !all_finite(y)) return kNaN;
  const std::vector<double> ami = method == "kraskov1" ? ami_kraskov(y, max_tau) : ami_gaussian(y, max_tau);
  if (named == kAmiStatistics.end()) return lag <= ami.size() ? ami[lag - 1] : kNaN;
  std::array<double, kAmiStatistics.size()> stats;
  ami_statistics(ami, max_tau, stats);
  return stats[static_cast<std::size_t>(named - kAmiStatistics.begin())];
}

}  // namespace tessaly
