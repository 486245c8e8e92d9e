#include "catch22/sc_fluctanal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "helpers/fluctuation.h"
#include "helpers/internal_error.h"
#include "helpers/lanes.h"
#include "helpers/numeric.h"

namespace tessaly {
namespace fluct_detail {

namespace {

// The sums of x and x^2 over the abscissae 1 ... tau, running left to right from -0.0
// as linear_fit forms them, for every tau at once.
struct AbscissaSums {
  explicit AbscissaSums(std::size_t largest) : sx(largest + 1), sxx(largest + 1) {
    double a = -0.0, b = -0.0;
    sx[0] = a;
    sxx[0] = b;
    for (std::size_t q = 0; q < largest; ++q) {
      const auto x = static_cast<double>(q + 1);
      sx[q + 1] = (a += x);
      sxx[q + 1] = (b += x * x);
    }
  }
  std::vector<double> sx;   // sx[tau] = 1 + 2 + ... + tau
  std::vector<double> sxx;  // sxx[tau] = 1 + 4 + ... + tau^2
};

// Each window's sums are one chain of dependent additions, so a vector holding two
// windows waits on the adder's latency at every step. Windows therefore go eight at
// a time, in four independent vectors, taken in order across window sizes: where a
// size has few windows left, the next sizes' windows fill the group.
constexpr std::size_t kVectors = 4;
constexpr std::size_t kGroup = 2 * kVectors;

// Sums of x * c and of c over positions q0 ... q1 - 1 of the windows starting at p
// (2 V of them, two to a vector), each in its scalar order.
template <std::size_t V>
inline void fit_sums(const double* const* p, std::size_t q0, std::size_t q1, Lanes* sxy, Lanes* sy) {
  Lanes xq = both_lanes(static_cast<double>(q0 + 1));  // x[q] = q + 1, counted exactly
  for (std::size_t q = q0; q < q1; ++q, xq += 1.0) {
#pragma GCC unroll 4
    for (std::size_t k = 0; k < V; ++k) {
      const Lanes v{p[2 * k][q], p[2 * k + 1][q]};
      sxy[k] += xq * v;
      sy[k] += v;
    }
  }
}

// The line linear_fit gives for a window of `count` points; the zero line when its
// determinant is 0.
inline void fit_line(Lanes count, Lanes sx, Lanes sxx, Lanes sxy, Lanes sy, Lanes& slope, Lanes& intercept) {
  const Lanes det = sxx * count - sx * sx;
  const LaneMask fitted = det != 0.0;
  slope = fitted ? (count * sxy - sx * sy) / det : both_lanes(0.0);
  intercept = fitted ? (sxx * sy - sx * sxy) / det : both_lanes(0.0);
}

inline LaneMask both_masks(long long m) { return LaneMask{m, m}; }

inline bool all_lanes_finite(Lanes v) { return is_finite_bits(v[0]) && is_finite_bits(v[1]); }

// Over positions q0 ... q1 - 1: the sum of squared residuals into `first` (Dfa), or
// their maximum into `first` and minimum into `second` (RsRangeFit), in each
// window's scalar order. Without NaN tracking when no residual can be NaN: finite
// values minus a finite line or an overflowed product never are.
template <FluctMethod Method, bool TrackNaN, std::size_t V>
inline void residuals(const double* const* p, std::size_t q0, std::size_t q1, const Lanes* slope,
                      const Lanes* intercept, Lanes* first, Lanes* second, LaneMask* nan) {
  Lanes xq = both_lanes(static_cast<double>(q0 + 1));
  for (std::size_t q = q0; q < q1; ++q, xq += 1.0) {
#pragma GCC unroll 4
    for (std::size_t k = 0; k < V; ++k) {
      const Lanes e = Lanes{p[2 * k][q], p[2 * k + 1][q]} - (xq * slope[k] + intercept[k]);
      if constexpr (Method == FluctMethod::Dfa) {
        first[k] += e * e;
      } else {
        first[k] = e > first[k] ? e : first[k];
        second[k] = e < second[k] ? e : second[k];
        if constexpr (TrackNaN) nan[k] |= e != e;
      }
    }
  }
}

// A window's part of its size's total: its sum of squares, or its squared range
// (NaN when a residual was NaN).
template <FluctMethod Method>
inline Lanes window_part(Lanes first, Lanes second, LaneMask nan) {
  if constexpr (Method == FluctMethod::Dfa) return first;
  const Lanes range = nan ? both_lanes(kNaN) : first - second;
  return range * range;
}

// Eight consecutive windows of one size, the common case: all state stays in
// registers from the sums to the parts. `first` and `second` hold the sums of x * c
// and c, then the residuals' sum of squares or maximum and minimum.
template <FluctMethod Method>
void measure_uniform(const double* c0, std::size_t tau, bool c_finite, const AbscissaSums& sums, double* part) {
  const double* p[kGroup];
#pragma GCC unroll 8
  for (std::size_t i = 0; i < kGroup; ++i) p[i] = c0 + i * tau;
  Lanes first[kVectors], second[kVectors], slope[kVectors], intercept[kVectors];
  LaneMask nan[kVectors];
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kVectors; ++k) first[k] = second[k] = both_lanes(-0.0);
  fit_sums<kVectors>(p, 0, tau, first, second);

  const Lanes count = both_lanes(static_cast<double>(tau));
  const Lanes sx = both_lanes(sums.sx[tau]), sxx = both_lanes(sums.sxx[tau]);
  LaneMask finite = both_masks(-1);
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kVectors; ++k) {
    fit_line(count, sx, sxx, first[k], second[k], slope[k], intercept[k]);
    finite &= (slope[k] - slope[k] == 0.0) & (intercept[k] - intercept[k] == 0.0);  // NaN for infinity and NaN
  }
  const bool exact = c_finite && finite[0] != 0 && finite[1] != 0;

  std::size_t q0 = 0;
#pragma GCC unroll 4
  for (std::size_t k = 0; k < kVectors; ++k) {
    if constexpr (Method == FluctMethod::Dfa) {
      first[k] = both_lanes(-0.0);
    } else {  // the extremes start at the first residual (x = 1)
      first[k] = second[k] = Lanes{p[2 * k][0], p[2 * k + 1][0]} - (both_lanes(1.0) * slope[k] + intercept[k]);
      q0 = 1;
    }
    nan[k] = first[k] != first[k];
  }
  if (Method == FluctMethod::Dfa || exact) {
    residuals<Method, false, kVectors>(p, q0, tau, slope, intercept, first, second, nan);
  } else {
    residuals<Method, true, kVectors>(p, q0, tau, slope, intercept, first, second, nan);
  }
  for (std::size_t k = 0; k < kVectors; ++k)
    store_lanes(part + 2 * k, window_part<Method>(first[k], second[k], nan[k]));
}

// Up to eight windows of any sizes, each with its own state carried from phase to
// phase (a and b as `first` and `second` above); index i is the window's place in
// the group.
struct Group {
  std::size_t count = 0;
  std::array<const double*, kGroup> start{};
  std::array<std::size_t, kGroup> length{};
  std::array<double, kGroup> a{}, b{}, slope{}, intercept{};
  std::array<bool, kGroup> nan{};
};

// The windows in `lane` (2 V of them; a repeated window computes the same values
// twice) from position q0 to q1.
template <FluctMethod Method, bool TrackNaN, bool Sums, std::size_t V>
void run_lanes(Group& g, const std::size_t* lane, std::size_t q0, std::size_t q1) {
  const double* p[2 * V];
  Lanes first[V], second[V], slope[V], intercept[V];
  LaneMask nan[V];
  const auto pair = [lane](const std::array<double, kGroup>& v, std::size_t k) {
    return Lanes{v[lane[2 * k]], v[lane[2 * k + 1]]};
  };
  for (std::size_t k = 0; k < V; ++k) {
    p[2 * k] = g.start[lane[2 * k]];
    p[2 * k + 1] = g.start[lane[2 * k + 1]];
    first[k] = pair(g.a, k);
    second[k] = pair(g.b, k);
    slope[k] = pair(g.slope, k);
    intercept[k] = pair(g.intercept, k);
    nan[k] = LaneMask{-static_cast<long long>(g.nan[lane[2 * k]]), -static_cast<long long>(g.nan[lane[2 * k + 1]])};
  }
  if constexpr (Sums) {
    fit_sums<V>(p, q0, q1, first, second);
  } else {
    residuals<Method, TrackNaN, V>(p, q0, q1, slope, intercept, first, second, nan);
  }
  for (std::size_t k = 0; k < V; ++k) {
    for (std::size_t h = 0; h < 2; ++h) {
      g.a[lane[2 * k + h]] = first[k][h];
      g.b[lane[2 * k + h]] = second[k][h];
      g.nan[lane[2 * k + h]] = nan[k][h] != 0;
    }
  }
}

// Advances every window of the group from position q0 to its end: all of them
// together up to the shortest one's end, then those still running, and so on, so
// that each window meets its positions in order and no others.
template <FluctMethod Method, bool TrackNaN, bool Sums>
void run_phases(Group& g, std::size_t q0) {
  std::array<std::size_t, kGroup> lane{};
  for (std::size_t q = q0;;) {
    std::size_t active = 0;
    std::size_t end = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < g.count; ++i) {
      if (g.length[i] > q) {
        lane[active++] = i;
        end = std::min(end, g.length[i]);
      }
    }
    if (active == 0) return;
    if (active % 2 != 0) lane[active] = lane[active - 1];
    switch ((active + 1) / 2) {
      case 1: run_lanes<Method, TrackNaN, Sums, 1>(g, lane.data(), q, end); break;
      case 2: run_lanes<Method, TrackNaN, Sums, 2>(g, lane.data(), q, end); break;
      case 3: run_lanes<Method, TrackNaN, Sums, 3>(g, lane.data(), q, end); break;
      default: run_lanes<Method, TrackNaN, Sums, 4>(g, lane.data(), q, end); break;
    }
    q = end;
  }
}

// The same steps for a group of mixed sizes, or the last few windows.
template <FluctMethod Method>
void measure_group(Group& g, bool c_finite, const AbscissaSums& sums, double* part) {
  for (std::size_t i = 0; i < g.count; ++i) g.a[i] = g.b[i] = -0.0;
  run_phases<Method, false, true>(g, 0);

  bool exact = c_finite;
  for (std::size_t i = 0; i < g.count; i += 2) {
    const std::size_t j = std::min(i + 1, g.count - 1);
    const std::size_t ti = g.length[i], tj = g.length[j];
    Lanes slope, intercept;
    fit_line(Lanes{static_cast<double>(ti), static_cast<double>(tj)}, Lanes{sums.sx[ti], sums.sx[tj]},
             Lanes{sums.sxx[ti], sums.sxx[tj]}, Lanes{g.a[i], g.a[j]}, Lanes{g.b[i], g.b[j]}, slope, intercept);
    g.slope[i] = slope[0], g.slope[j] = slope[1];
    g.intercept[i] = intercept[0], g.intercept[j] = intercept[1];
    exact = exact && all_lanes_finite(slope) && all_lanes_finite(intercept);
  }

  std::size_t q0 = 0;
  for (std::size_t i = 0; i < g.count; ++i) {
    if constexpr (Method == FluctMethod::Dfa) {
      g.a[i] = -0.0;
    } else {  // the extremes start at the first residual (x = 1)
      g.a[i] = g.b[i] = g.start[i][0] - (1.0 * g.slope[i] + g.intercept[i]);
      q0 = 1;
    }
    g.nan[i] = std::isnan(g.a[i]);
  }
  if (Method == FluctMethod::Dfa || exact) {
    run_phases<Method, false, false>(g, q0);
  } else {
    run_phases<Method, true, false>(g, q0);
  }
  for (std::size_t i = 0; i < g.count; ++i) {
    const LaneMask nan{-static_cast<long long>(g.nan[i]), 0};
    part[i] = window_part<Method>(Lanes{g.a[i], 0.0}, Lanes{g.b[i], 0.0}, nan)[0];
  }
}

template <FluctMethod Method>
std::vector<double> fluctuations_of(std::span<const double> c, std::span<const std::uint64_t> sizes) {
  std::size_t largest = 0, windows = 0;
  std::vector<std::size_t> first(sizes.size() + 1);  // the windows of size k: first[k] ... first[k + 1] - 1
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto tau = static_cast<std::size_t>(sizes[k]);
    largest = std::max(largest, tau);
    first[k] = windows;
    windows += c.size() / tau;
  }
  first[sizes.size()] = windows;
  const AbscissaSums sums(largest);
  const bool c_finite = all_finite(c);

  // Every whole window of every size, size by size and left to right, eight to a group.
  std::vector<double> part(windows);
  Group g;
  std::size_t w = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto tau = static_cast<std::size_t>(sizes[k]);
    const std::size_t segments = first[k + 1] - first[k];
    for (std::size_t s = 0; s < segments; ++s) {
      if (g.count == 0 && segments - s >= kGroup) {
        measure_uniform<Method>(c.data() + s * tau, tau, c_finite, sums, part.data() + w);
        w += kGroup;
        s += kGroup - 1;
        continue;
      }
      g.start[g.count] = c.data() + s * tau;
      g.length[g.count] = tau;
      if (++g.count == kGroup) {
        measure_group<Method>(g, c_finite, sums, part.data() + w);
        w += kGroup;
        g.count = 0;
      }
    }
  }
  if (g.count != 0) measure_group<Method>(g, c_finite, sums, part.data() + w);

  // Each size's total adds its windows' parts in order from 0: two sizes at a time,
  // one per lane, so that their chains of additions overlap.
  std::vector<double> f(sizes.size());
  for (std::size_t k = 0; k < sizes.size(); k += 2) {
    const std::size_t k1 = std::min(k + 1, sizes.size() - 1);
    const double* p0 = part.data() + first[k];
    const double* p1 = part.data() + first[k1];
    const std::size_t n0 = first[k + 1] - first[k], n1 = first[k1 + 1] - first[k1];
    const std::size_t common = std::min(n0, n1);
    Lanes total = both_lanes(0.0);
    for (std::size_t s = 0; s < common; ++s) total += Lanes{p0[s], p1[s]};
    double t0 = total[0], t1 = total[1];
    for (std::size_t s = common; s < n0; ++s) t0 += p0[s];
    for (std::size_t s = common; s < n1; ++s) t1 += p1[s];
    f[k] = t0;
    f[k1] = t1;  // a lone last size fills both lanes
  }

  // No whole segment gives 0/0.
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const std::size_t segments = first[k + 1] - first[k];
    if constexpr (Method == FluctMethod::Dfa) {
      f[k] = std::sqrt(f[k] / static_cast<double>(segments * sizes[k]));
    } else {
      f[k] = std::sqrt(f[k] / static_cast<double>(segments));
    }
  }
  return f;
}

}  // namespace

std::vector<double> fluctuations(std::span<const double> c, std::span<const std::uint64_t> sizes, FluctMethod method) {
  return method == FluctMethod::Dfa ? fluctuations_of<FluctMethod::Dfa>(c, sizes)
                                    : fluctuations_of<FluctMethod::RsRangeFit>(c, sizes);
}

}  // namespace fluct_detail

namespace {

double break_position(const Series& y, const FluctAnalParams& p) {
  check(p.lag > 0, "sc_fluctanal: lag must be positive");
  const std::span<const double> given = y.given();
  if (!all_finite(given) || given.size() < 2) return kNaN;
  check(p.lag <= given.size(), "sc_fluctanal: lag exceeds series length");
  const std::span<const double> w = y.values();
  const std::size_t n = w.size();

  const std::vector<std::uint64_t> t = fluctuation_window_sizes(n);
  const std::size_t nT = t.size();
  if (nT < kMinWindowSizes) return 0.0;

  // Cumulative sum of every lag-th value.
  const std::size_t lag = static_cast<std::size_t>(p.lag);
  const std::size_t m = n / lag;
  std::vector<double> c(m);
  c[0] = w[0];
  for (std::size_t j = 1; j < m; ++j) c[j] = c[j - 1] + w[j * lag];

  std::vector<double> u(nT);
  std::vector<double> v = fluct_detail::fluctuations(c, t, p.method);
  for (std::size_t k = 0; k < nT; ++k) {
    u[k] = std::log(static_cast<double>(t[k]));
    v[k] = std::log(v[k]);
  }

  // The split point as a position; a NaN fit error leaves it at 1.
  const std::optional<std::size_t> split = best_two_segment_split(u, v);
  const double position = split ? static_cast<double>(*split) : 1.0;
  return position / static_cast<double>(nT);
}

}  // namespace

void sc_fluctanal(const Series& y, const FluctAnalParams& p, std::span<double> out) { out[0] = break_position(y, p); }

}  // namespace tessaly
