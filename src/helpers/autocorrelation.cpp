#include "helpers/autocorrelation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "helpers/fft.h"
#include "helpers/lanes.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

constexpr double kSqrtEps = 1.4901161193847656e-08;  // 2^-26

// Smallest power of two >= n by or-ing in the shifted bits of n - 1. The 32-bit
// form covers every supported length; the wider shift keeps larger n sound.
std::size_t next_pow2(std::size_t n) {
  std::uint64_t v = static_cast<std::uint64_t>(n) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  v |= v >> 32;
  return static_cast<std::size_t>(v + 1);
}

}  // namespace

// Steps 1 to 6, kept, and step 7 for the leading entries asked for: the second
// transform of the product makes only those (fft_split), and of each quotient only
// its real part is formed. The transforms run on split real and imaginary parts.
class SpectrumProduct {
 public:
  // mu is mean(y).
  SpectrumProduct(std::span<const double> y, double mu) {
    const std::size_t n = y.size();
    if (n == 0) return;
    nfft_ = 2 * next_pow2(n);
    tw_ = shared_fft_twiddles(nfft_, storage_);
    // Each entry written once: the centred series padded with zeros, and a zero
    // imaginary part.
    parts_ = std::make_unique_for_overwrite<double[]>(2 * nfft_);
    re_ = std::span<double>(parts_.get(), nfft_);
    im_ = std::span<double>(parts_.get() + nfft_, nfft_);
    for (std::size_t k = 0; k < n; ++k) re_[k] = y[k] - mu;
    std::fill(re_.begin() + static_cast<std::ptrdiff_t>(n), re_.end(), 0.0);
    std::fill(im_.begin(), im_.end(), 0.0);
    fft_split(re_, im_, tw_, nfft_);
    // F[k] * conj(F[k]) with the product of Complex: (a a - b (-b), a (-b) + b a).
    for (std::size_t k = 0; k < nfft_; ++k) {
      const double a = re_[k], b = im_[k];
      re_[k] = a * a - b * -b;
      im_[k] = a * -b + b * a;
    }
  }

  std::size_t size() const { return nfft_; }

  // out[k] = autocorrelations(y)[k] for k < out.size() <= size(). A second forward
  // transform: the mirror image of the inverse, which the symmetric spectrum makes
  // equal up to scale.
  void leading(std::span<double> out) const {
    if (out.empty()) return;
    // The real parts go straight to out and are divided there; the transform writes
    // every entry of both buffers.
    const auto im = std::make_unique_for_overwrite<double[]>(out.size());
    fft_split_leading(re_, im_, tw_, out, std::span<double>(im.get(), out.size()));
    // (F[k] / d).re = (F[k].re d.re - F[k].im (-d.im)) / (d.re^2 + d.im^2), d = F[0].
    const double dre = out[0], dim = im[0];
    const double den = dre * dre + dim * dim;
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = (out[k] * dre - im[k] * -dim) / den;
  }

 private:
  std::size_t nfft_ = 0;
  std::vector<Complex> storage_;
  std::span<const Complex> tw_;
  std::unique_ptr<double[]> parts_;
  std::span<double> re_, im_;  // the two halves of parts_
};

std::vector<double> autocorrelations(std::span<const double> y) {
  const SpectrumProduct product(y, mean(y));
  std::vector<double> out(product.size());
  product.leading(out);
  return out;
}

double autocorr_lag2_fft(std::span<const double> y) {
  const SpectrumProduct product(y, mean(y));
  if (product.size() < 3) return kNaN;
  double out[3];
  product.leading(out);
  return out[2];
}

namespace {

// The search of a zero crossing reads only the signs of the entries. Entry k of
// the FFT route is R'_k / R'_0, where R' is that route's estimate of
// R_k = sum_i d_i d_{i+k} (d = y - mean(y), the values it transforms) times the
// length. With twiddles of the pi approximation (each within 5e-13 of the exact
// root of unity) and at most 2^21 points, the classical bound on a radix-2
// transform puts R'_k within 2.5e-8 R_0 of R_k, so the entry has the sign of R_k
// whenever |R_k| exceeds 5e-8 R_0 (R'_0 > 0 then, and entry 0 is exactly 1). A
// direct sum of the products, in any order, is within n 2^-53 sum |d_i d_{i+k}|
// <= 1.2e-10 R_0 of R_k. A lag whose direct sum lies within kUncertain of zero
// relative to R_0 leaves the answer to the transform, as do series outside the
// range where these bounds hold (overflow, underflow, very long series).
constexpr double kUncertain = 1e-6;
constexpr std::size_t kLongest = std::size_t{1} << 20;
constexpr std::size_t kDirectLags = 16;  // beyond these the transform is cheaper

// first_zero_crossing(autocorrelations(y), m) when the signs of the entries up to
// the crossing are certain from direct sums; no value otherwise.
std::optional<std::size_t> certain_zero_crossing(std::span<const double> y, std::size_t m) {
  const std::size_t n = y.size();
  if (n < 2 || n > kLongest) return std::nullopt;
  const std::size_t bound = std::min(m, 2 * next_pow2(n));
  if (bound == 0) return 0;
  const double mu = mean(y);
  std::vector<double> d(n);
  for (std::size_t i = 0; i < n; ++i) d[i] = y[i] - mu;
  auto lagged = [&](std::size_t k) {
    // Four partial sums: the order does not matter within the bound.
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 4 + k <= n; i += 4)
      for (std::size_t j = 0; j < 4; ++j) s[j] += d[i + j] * d[i + j + k];
    for (; i + k < n; ++i) s[0] += d[i] * d[i + k];
    return (s[0] + s[1]) + (s[2] + s[3]);
  };
  const double r0 = lagged(0);
  // Squares of the transform's sums stay far from overflow and underflow.
  if (!(r0 >= 1e-100 && r0 <= 1e100)) return std::nullopt;
  for (std::size_t k = 1; k < bound; ++k) {
    if (k >= kDirectLags || k >= n) return std::nullopt;  // past n every R_k is 0
    const double r = lagged(k);
    if (!(std::fabs(r) > kUncertain * r0)) return std::nullopt;
    if (r < 0) return k;
  }
  return bound;
}

}  // namespace

std::size_t autocorrelation_zero_crossing(std::span<const double> y, std::size_t m) {
  if (const std::optional<std::size_t> k = certain_zero_crossing(y, m)) return *k;
  return AutocorrelationPrefix(y).zero_crossing(m);
}

namespace {

// Whether the autocorrelations of y likely stay high for many lags (a slowly
// varying series), judged by a rough lag-one correlation. It only picks how many
// entries to make first; the entries themselves do not depend on it.
bool slowly_decaying(std::span<const double> y) {
  const std::size_t n = y.size();
  if (n < 3) return false;
  double mu = 0.0;
  for (const double v : y) mu += v;
  mu /= static_cast<double>(n);
  double lagged = 0.0, total = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    lagged += (y[i] - mu) * (y[i + 1] - mu);
    total += (y[i] - mu) * (y[i] - mu);
  }
  return lagged > 0.8 * total;  // false for NaN
}

}  // namespace

AutocorrelationPrefix::AutocorrelationPrefix(std::span<const double> y) : AutocorrelationPrefix(y, mean(y)) {}

AutocorrelationPrefix::AutocorrelationPrefix(std::span<const double> y, double mean_of_y)
    : product_(std::make_unique<const SpectrumProduct>(y, mean_of_y)),
      size_(product_->size()),
      values_(std::make_unique_for_overwrite<double[]>(size_)),
      first_(slowly_decaying(y) ? size_ : 16) {}

AutocorrelationPrefix::~AutocorrelationPrefix() = default;

std::size_t AutocorrelationPrefix::size() const { return size_; }

std::span<const double> AutocorrelationPrefix::leading(std::size_t count) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (made_ < std::min(count, size_)) {
    // A partial second transform still runs its widest levels in full, so after a
    // first short prefix the rest is made at once.
    const std::size_t want = made_ == 0 ? std::min(size_, std::max(count, first_)) : size_;
    if (made_ == 0) {
      product_->leading(std::span<double>(values_.get(), want));
    } else {
      // Entries already handed out are not written again.
      const auto fresh = std::make_unique_for_overwrite<double[]>(want);
      product_->leading(std::span<double>(fresh.get(), want));
      std::copy(fresh.get() + made_, fresh.get() + want, values_.get() + made_);
    }
    made_ = want;
  }
  return std::span<const double>(values_.get(), made_);
}

// rule(c, m) on the whole sequence through its leading entries: the answer found
// on a prefix is final once it lies inside the prefix's reach (reach(k, c.size())),
// or once the prefix covers the bound m or the whole sequence.
template <class Search, class Reach>
std::size_t AutocorrelationPrefix::search(std::size_t m, Search rule, Reach reach) const {
  for (std::size_t count = 1;;) {
    const std::span<const double> c = leading(count);
    const std::size_t k = rule(c, m);
    if (reach(k, c.size()) || c.size() >= m || c.size() == size()) return k;
    count = c.size() + 1;
  }
}

std::size_t AutocorrelationPrefix::zero_crossing(std::size_t m) const {
  // A crossing at k was read from entry k.
  return search(m, first_zero_crossing, [](std::size_t k, std::size_t made) { return k < made; });
}

std::size_t AutocorrelationPrefix::first_minimum(std::size_t m) const {
  // A minimum at i was read from entries i - 1 ... i + 1.
  return search(m, first_interior_minimum, [](std::size_t i, std::size_t made) { return i + 1 < made; });
}

double lagged_correlation(std::span<const double> y, std::uint64_t lag) {
  const std::size_t n = y.size();
  if (lag >= n) return kNaN;
  const std::size_t len = n - static_cast<std::size_t>(lag);
  const std::span<const double> x = y.subspan(0, len);
  const std::span<const double> z = y.subspan(static_cast<std::size_t>(lag), len);
  if (has_nan(x) || has_nan(z)) return kNaN;
  const double mx = mean(x);
  const double mz = mean(z);
  double cov = -0.0;
  for (std::size_t k = 0; k < len; ++k) cov += (z[k] - mz) * (x[k] - mx);
  cov /= static_cast<double>(len - 1);
  const double prod = sample_std(x) * sample_std(z);
  if (is_finite_bits(prod) && std::fabs(prod) < kSqrtEps) return kNaN;
  return cov / prod;
}

namespace {

// The last steps of lagged_correlation from the summed quantities of a lag with
// len >= 2 values; mean_x and mean_z NaN stand for a NaN mean, which makes the
// standard deviation NaN without its sum.
double correlation_from_sums(std::size_t len, double mean_x, double mean_z, double cov, double sxx, double szz) {
  const double dof = static_cast<double>(len - 1);
  cov /= dof;
  const double sx = std::isnan(mean_x) ? kNaN : std::sqrt(sxx / dof);
  const double sz = std::isnan(mean_z) ? kNaN : std::sqrt(szz / dof);
  const double prod = sx * sz;
  if (is_finite_bits(prod) && std::fabs(prod) < kSqrtEps) return kNaN;
  return cov / prod;
}

}  // namespace

LaggedCorrelations::LaggedCorrelations(std::span<const double> y) : y_(y) {
  if (!all_finite(y)) return;  // every lag then takes the plain route
  prefix_.resize(y.size() + 1);
  double s = -0.0;
  prefix_[0] = s;
  for (std::size_t k = 0; k < y.size(); ++k) prefix_[k + 1] = (s += y[k]);
}

void LaggedCorrelations::evaluate(std::uint64_t first, std::span<double> out) const {
  const std::size_t n = y_.size();
  std::size_t j = 0;
  while (j < out.size()) {
    const std::uint64_t lag = first + j;
    // The plain route for NaN or infinite values and for fewer than two pairs.
    if (prefix_.empty() || lag + 2 > n) {
      out[j] = lagged_correlation(y_, lag);
      ++j;
      continue;
    }
    // Lags lag ... lag + 2 * pairs - 1 all have at least two pairs of values.
    const std::size_t room = std::min<std::size_t>(out.size() - j, n - 1 - static_cast<std::size_t>(lag));
    const std::size_t k = static_cast<std::size_t>(lag);
    // Eight lags at once spill some of their sums yet run faster than two passes
    // of four: the time goes to the arithmetic, not to the moves.
    switch (std::min<std::size_t>(room / 2, 4)) {
      case 4:
        pairs<4>(k, &out[j]);
        j += 8;
        break;
      case 3:
        pairs<3>(k, &out[j]);
        j += 6;
        break;
      case 2:
        pairs<2>(k, &out[j]);
        j += 4;
        break;
      case 1:
        pairs<1>(k, &out[j]);
        j += 2;
        break;
      default:
        out[j] = one(k);
        ++j;
        break;
    }
  }
}

// Lags first ... first + 2 * Pairs - 1, two to a vector; each lane runs the scalar
// loop of its lag over the range every lag covers, then finishes its own tail alone.
template <std::size_t Pairs>
void LaggedCorrelations::pairs(std::size_t first, double* out) const {
  constexpr std::size_t kLags = 2 * Pairs;
  const std::size_t n = y_.size();
  const double* y = y_.data();
  const std::size_t common = n - (first + kLags - 1);  // length of the longest lag

  double mean_x[kLags];
  double mean_z[kLags];
  {
    Lanes tail[Pairs];
    for (Lanes& t : tail) t = both_lanes(-0.0);
    // Four positions per step; each lane still adds its values in increasing
    // position, and the steps share their loads (offsets 2 p + q overlap).
    std::size_t i = 0;
    for (; i + 4 <= common; i += 4) {
      const double* at = y + first + i;
#pragma GCC unroll 4
      for (std::size_t q = 0; q < 4; ++q)
#pragma GCC unroll 4
        for (std::size_t p = 0; p < Pairs; ++p) tail[p] += load_lanes(at + 2 * p + q);
    }
    for (; i < common; ++i) {
#pragma GCC unroll 4
      for (std::size_t p = 0; p < Pairs; ++p) tail[p] += load_lanes(y + first + 2 * p + i);
    }
    for (std::size_t b = 0; b < kLags; ++b) {
      const std::size_t lag = first + b;
      const std::size_t len = n - lag;
      double t = tail[b / 2][b % 2];
      for (std::size_t i = common; i < len; ++i) t += y[lag + i];
      const double count = static_cast<double>(len);
      mean_x[b] = prefix_[len] / count;
      mean_z[b] = t / count;
    }
  }

  Lanes mx[Pairs], mz[Pairs], cov[Pairs], sxx[Pairs], szz[Pairs];
  for (std::size_t p = 0; p < Pairs; ++p) {
    mx[p] = Lanes{mean_x[2 * p], mean_x[2 * p + 1]};
    mz[p] = Lanes{mean_z[2 * p], mean_z[2 * p + 1]};
    cov[p] = sxx[p] = szz[p] = both_lanes(-0.0);
  }
  // One position of every lane: the three sums in the scalar loop's order.
  auto step = [&](std::size_t i, Lanes x) {
#pragma GCC unroll 4
    for (std::size_t p = 0; p < Pairs; ++p) {
      const Lanes dx = x - mx[p];
      const Lanes dz = load_lanes(y + first + 2 * p + i) - mz[p];
      cov[p] += dz * dx;
      sxx[p] += dx * dx;
      szz[p] += dz * dz;
    }
  };
  // Two positions per step, both x values from one load.
  std::size_t i = 0;
  for (; i + 2 <= common; i += 2) {
    const Lanes x01 = load_lanes(y + i);
    step(i, both_lanes(x01[0]));
    step(i + 1, both_lanes(x01[1]));
  }
  if (i < common) step(i, both_lanes(y[i]));
  for (std::size_t b = 0; b < kLags; ++b) {
    const std::size_t lag = first + b;
    const std::size_t len = n - lag;
    double c = cov[b / 2][b % 2];
    double ssx = sxx[b / 2][b % 2];
    double ssz = szz[b / 2][b % 2];
    for (std::size_t i = common; i < len; ++i) {
      const double dx = y[i] - mean_x[b];
      const double dz = y[lag + i] - mean_z[b];
      c += dz * dx;
      ssx += dx * dx;
      ssz += dz * dz;
    }
    out[b] = correlation_from_sums(len, mean_x[b], mean_z[b], c, ssx, ssz);
  }
}

double LaggedCorrelations::one(std::size_t lag) const {
  const std::size_t n = y_.size();
  const std::size_t len = n - lag;
  const double count = static_cast<double>(len);
  double t = -0.0;
  for (std::size_t i = lag; i < n; ++i) t += y_[i];
  const double mx = prefix_[len] / count;
  const double mz = t / count;
  double c = -0.0, ssx = -0.0, ssz = -0.0;
  for (std::size_t i = 0; i < len; ++i) {
    const double dx = y_[i] - mx;
    const double dz = y_[lag + i] - mz;
    c += dz * dx;
    ssx += dx * dx;
    ssz += dz * dz;
  }
  return correlation_from_sums(len, mx, mz, c, ssx, ssz);
}

void lagged_product_means(std::span<const double> z, std::size_t first, std::span<double> out) {
  constexpr std::size_t kBlock = 8;
  const std::size_t n = z.size();
  const double* y = z.data();
  auto one = [&](std::size_t d) {
    double s = -0.0;
    for (std::size_t i = 0; i + d < n; ++i) s += y[i] * y[i + d];
    return s / static_cast<double>(n - d);
  };
  std::size_t j = 0;
  // Whole blocks whose every lag is below n.
  for (; j + kBlock <= out.size() && first + j + kBlock <= n; j += kBlock) {
    const std::size_t lag = first + j;
    const std::size_t common = n - (lag + kBlock - 1);  // i range every lag of the block covers
    Lanes acc[kBlock / 2];
    for (Lanes& a : acc) a = both_lanes(-0.0);
    // Four positions per step (two loads give the factors y[i] ... y[i + 3]); each
    // lane still adds its products in increasing position.
    std::size_t i = 0;
    for (; i + 4 <= common; i += 4) {
      const Lanes y01 = load_lanes(y + i), y23 = load_lanes(y + i + 2);
      const Lanes factor[4] = {Lanes{y01[0], y01[0]}, Lanes{y01[1], y01[1]}, Lanes{y23[0], y23[0]},
                               Lanes{y23[1], y23[1]}};
      const double* ahead = y + i + lag;
#pragma GCC unroll 4
      for (std::size_t q = 0; q < 4; ++q)
#pragma GCC unroll 4
        for (std::size_t p = 0; p < kBlock / 2; ++p) acc[p] += factor[q] * load_lanes(ahead + q + 2 * p);
    }
    for (; i < common; ++i) {
      const Lanes yi = both_lanes(y[i]);
      const double* ahead = y + i + lag;
#pragma GCC unroll 4
      for (std::size_t p = 0; p < kBlock / 2; ++p) acc[p] += yi * load_lanes(ahead + 2 * p);
    }
    for (std::size_t b = 0; b < kBlock; ++b) {
      const std::size_t d = lag + b;
      double s = acc[b / 2][b % 2];
      for (std::size_t i = common; i + d < n; ++i) s += y[i] * y[i + d];
      out[j + b] = s / static_cast<double>(n - d);
    }
  }
  for (; j < out.size(); ++j) out[j] = first + j >= n ? kNaN : one(first + j);
}

std::size_t first_zero_crossing(std::span<const double> c, std::size_t m) {
  const std::size_t bound = std::min(m, c.size());
  std::size_t k = 0;
  while (k < bound && c[k] > 0) ++k;
  return k;
}

std::size_t first_interior_minimum(std::span<const double> v, std::size_t m) {
  // Never look past the sequence, whatever bound the caller passes.
  const std::size_t limit = std::min(m, v.size());
  for (std::size_t i = 1; i + 1 < limit; ++i)
    if (v[i] < v[i - 1] && v[i] < v[i + 1]) return i;
  return m;
}

}  // namespace tessaly
