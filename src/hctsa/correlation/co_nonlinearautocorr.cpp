#include "hctsa/correlation/co_nonlinearautocorr.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "helpers/internal_error.h"
#include "helpers/numeric.h"

namespace tessaly::hctsa {
namespace {

std::size_t largest_lag(const NonlinearLags& lags) {
  const std::span<const std::uint8_t> taus = lags.lags();
  return taus.empty() ? 0 : *std::max_element(taus.begin(), taus.end());
}

}  // namespace

double co_nonlinearautocorr(std::span<const double> y, const NonlinearLags& lags, bool abs) {
  if (has_nan(y)) return kNaN;
  const std::size_t n = y.size();
  const std::size_t t = largest_lag(lags);
  if (t >= n) return kNaN;
  double sum = -0.0;
  for (std::size_t j = 0; j < n - t; ++j) {
    double p = y[t + j];
    for (const std::uint8_t tau : lags.lags()) p *= y[t - tau + j];
    sum += abs ? std::fabs(p) : p;
  }
  return sum / static_cast<double>(n - t);
}

std::uint32_t NonlinearAutocorrParams::add(const NonlinearLags& lags, bool abs) {
  auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.lags == lags; });
  if (it == groups.end()) it = groups.insert(groups.end(), Group{lags});
  std::int32_t& slot = abs ? it->abs_slot : it->plain_slot;
  check(slot < 0, "nonlinear autocorrelation output added twice");
  slot = static_cast<std::int32_t>(width);
  return width++;
}

namespace {

constexpr std::size_t kLanes = 4;

// v * f[0][j] * f[1][j] * ..., multiplied left to right.
template <std::size_t... I>
inline double product(double v, const double* const* f, std::size_t j, std::index_sequence<I...>) {
  ((v *= f[I][j]), ...);
  return v;
}

// Plain and absolute sums of the products of kLanes lag lists of M lags each. Lane b
// multiplies base[b][j] by factor[b][0][j], ..., factor[b][M - 1][j] and adds the
// product to its sums for j < count[b], in element order. Each sum is a chain of
// dependent additions; running the lanes side by side keeps the adder busy without
// changing any lane's order.
template <std::size_t M>
void lane_sums(const double* const* base, const double* const (*factor)[8], const std::size_t* count, double* sum,
               double* sum_abs) {
  constexpr auto lags = std::make_index_sequence<M>();
  const std::size_t common = *std::min_element(count, count + kLanes);
  const double *y0 = base[0], *y1 = base[1], *y2 = base[2], *y3 = base[3];
  const double *const *f0 = factor[0], *const *f1 = factor[1], *const *f2 = factor[2], *const *f3 = factor[3];
  double s0 = sum[0], s1 = sum[1], s2 = sum[2], s3 = sum[3];
  double a0 = sum_abs[0], a1 = sum_abs[1], a2 = sum_abs[2], a3 = sum_abs[3];
  for (std::size_t j = 0; j < common; ++j) {
    const double v0 = product(y0[j], f0, j, lags);
    const double v1 = product(y1[j], f1, j, lags);
    const double v2 = product(y2[j], f2, j, lags);
    const double v3 = product(y3[j], f3, j, lags);
    s0 += v0;
    s1 += v1;
    s2 += v2;
    s3 += v3;
    a0 += std::fabs(v0);
    a1 += std::fabs(v1);
    a2 += std::fabs(v2);
    a3 += std::fabs(v3);
  }
  sum[0] = s0, sum[1] = s1, sum[2] = s2, sum[3] = s3;
  sum_abs[0] = a0, sum_abs[1] = a1, sum_abs[2] = a2, sum_abs[3] = a3;
  // The lanes' last few elements beyond the common range.
  for (std::size_t b = 0; b < kLanes; ++b)
    for (std::size_t j = common; j < count[b]; ++j) {
      const double v = product(base[b][j], factor[b], j, lags);
      sum[b] += v;
      sum_abs[b] += std::fabs(v);
    }
}

using LaneSums = void (*)(const double* const*, const double* const (*)[8], const std::size_t*, double*, double*);

constexpr LaneSums kLaneSums[] = {&lane_sums<0>, &lane_sums<1>, &lane_sums<2>, &lane_sums<3>, &lane_sums<4>,
                                  &lane_sums<5>, &lane_sums<6>, &lane_sums<7>, &lane_sums<8>};

}  // namespace

void co_nonlinearautocorr(std::span<const double> y, const NonlinearAutocorrParams& params, std::span<double> out) {
  std::fill(out.begin(), out.end(), kNaN);
  if (has_nan(y)) return;
  const std::size_t n = y.size();
  // Lag lists whose largest lag lies inside the series, ordered by their number of
  // lags (lanes of one batch take the same number) and then by the largest lag (so
  // that their ranges nearly coincide).
  std::vector<std::size_t> order;
  for (std::size_t g = 0; g < params.groups.size(); ++g)
    if (largest_lag(params.groups[g].lags) < n) order.push_back(g);
  auto key = [&](std::size_t g) { return std::pair(params.groups[g].lags.count, largest_lag(params.groups[g].lags)); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });

  for (std::size_t first = 0; first < order.size();) {
    const std::size_t m = params.groups[order[first]].lags.count;
    std::size_t batch = 0;
    const double* base[kLanes];
    const double* factor[kLanes][8];
    std::size_t count[kLanes];
    for (; batch < kLanes && first + batch < order.size(); ++batch) {
      const NonlinearLags& lags = params.groups[order[first + batch]].lags;
      if (lags.count != m) break;
      const std::size_t t = largest_lag(lags);
      base[batch] = y.data() + t;
      for (std::size_t k = 0; k < m; ++k) factor[batch][k] = y.data() + (t - lags.lag[k]);
      count[batch] = n - t;
    }
    // Unused lanes repeat the first one; their sums are dropped.
    for (std::size_t b = batch; b < kLanes; ++b) {
      base[b] = base[0];
      std::copy(factor[0], factor[0] + m, factor[b]);
      count[b] = count[0];
    }
    double sum[kLanes] = {-0.0, -0.0, -0.0, -0.0};
    double sum_abs[kLanes] = {-0.0, -0.0, -0.0, -0.0};
    kLaneSums[m](base, factor, count, sum, sum_abs);
    for (std::size_t b = 0; b < batch; ++b) {
      const auto& g = params.groups[order[first + b]];
      const double c = static_cast<double>(count[b]);
      if (g.plain_slot >= 0) out[static_cast<std::size_t>(g.plain_slot)] = sum[b] / c;
      if (g.abs_slot >= 0) out[static_cast<std::size_t>(g.abs_slot)] = sum_abs[b] / c;
    }
    first += batch;
  }
}

}  // namespace tessaly::hctsa
