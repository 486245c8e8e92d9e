#include "helpers/general_fft.h"

#include <algorithm>
#include <bit>
#include <list>
#include <mutex>
#include <numeric>
#include <utility>

#include "helpers/internal_error.h"

namespace tessaly {

using cd = std::complex<double>;

namespace {

// ---- Unit roots without the mathematics library ----------------------------------

// A double-double value hi + lo with |lo| <= ulp(hi) / 2.
struct Dd {
  double hi;
  double lo;
};

// a + b exactly, as a rounded sum and its error.
Dd two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a * b exactly (Dekker's splitting; exact because products are never fused).
Dd two_prod(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplitter * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = kSplitter * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// pi / 2 as a double-double.
constexpr double kHalfPiHi = 1.5707963267948966;
constexpr double kHalfPiLo = 6.123233995736766e-17;

// cos and sin of (pi / 2) * (q / d) for 0 <= q <= d / 2 < 2^52 (an angle in [0, pi/4]):
// the angle as a double-double, then Taylor series whose leading terms are summed
// with their rounding errors, so both results are within about half a unit in the
// last place of the true values.
std::pair<double, double> octant_cos_sin(std::uint64_t q, std::uint64_t d) {
  const double qd = static_cast<double>(q);
  const double dd = static_cast<double>(d);
  const double r_hi = qd / dd;
  const Dd back = two_prod(r_hi, dd);
  const double r_lo = ((qd - back.hi) - back.lo) / dd;
  Dd t = two_prod(kHalfPiHi, r_hi);
  t.lo += kHalfPiHi * r_lo + kHalfPiLo * r_hi;
  const double x = t.hi + t.lo;
  const double x_lo = t.lo - (x - t.hi);

  const double z = x * x;
  // sin x = x + x^3 (-1/3! + x^2/5! - ...), to x^19.
  double ps = -1.0 / 121645100408832000.0;
  ps = ps * z + 1.0 / 355687428096000.0;
  ps = ps * z - 1.0 / 1307674368000.0;
  ps = ps * z + 1.0 / 6227020800.0;
  ps = ps * z - 1.0 / 39916800.0;
  ps = ps * z + 1.0 / 362880.0;
  ps = ps * z - 1.0 / 5040.0;
  ps = ps * z + 1.0 / 120.0;
  ps = ps * z - 1.0 / 6.0;
  const double sin_tail = x * z * ps;
  const Dd s = two_sum(x, sin_tail);
  const double sin_v = s.hi + (s.lo + x_lo * (1.0 - 0.5 * z));

  // cos x = 1 - x^2/2 + x^4 (1/4! - x^2/6! + ...), to x^20; x^2 / 2 kept exact.
  double pc = 1.0 / 2432902008176640000.0;
  pc = pc * z - 1.0 / 6402373705728000.0;
  pc = pc * z + 1.0 / 20922789888000.0;
  pc = pc * z - 1.0 / 87178291200.0;
  pc = pc * z + 1.0 / 479001600.0;
  pc = pc * z - 1.0 / 3628800.0;
  pc = pc * z + 1.0 / 40320.0;
  pc = pc * z - 1.0 / 720.0;
  pc = pc * z + 1.0 / 24.0;
  const double cos_tail = z * z * pc;
  Dd half = two_prod(x, x);
  half.lo += 2.0 * x * x_lo;
  half.hi *= 0.5;
  half.lo *= 0.5;
  const Dd a = two_sum(1.0, -half.hi);
  const Dd c = two_sum(a.hi, cos_tail);
  const double cos_v = c.hi + ((c.lo + a.lo) - half.lo);
  return {cos_v, sin_v};
}

// exp(-2 pi i t / n), 0 <= t < n, by exact integer reduction of the angle to the first
// octant; base(T) gives cos and sin of (pi / 2) * (T / n) for 0 <= T <= n / 2. Every
// reduced numerator T is a multiple of gcd(n, 4).
template <class Base>
cd reduced_root(std::uint64_t t, std::uint64_t n, Base&& base) {
  // The angle is (pi / 2) * (T / n) with T = 4t.
  std::uint64_t T = 4 * t;
  const bool lower_half = T > 2 * n;  // angle in (pi, 2 pi): sin negated
  if (lower_half) T = 4 * n - T;
  const bool second_quadrant = T > n;  // angle = pi/2 + rest: (cos, sin) = (-sin, cos) of rest
  if (second_quadrant) T -= n;
  const bool upper_octant = 2 * T > n;  // angle = pi/2 - rest: cos and sin swapped
  if (upper_octant) T = n - T;
  auto [c, s] = base(T);
  if (upper_octant) std::swap(c, s);
  if (second_quadrant) {
    const double sine = c;
    c = -s;
    s = sine;
  }
  if (lower_half) s = -s;
  return {c, -s};
}

// The roots of one order, with base values memoised by their reduced numerator, so a
// full table costs about n / 8 series for n divisible by 4.
class RootGenerator {
 public:
  explicit RootGenerator(std::uint64_t n)
      : n_(n), shift_(std::countr_zero(std::gcd(n, std::uint64_t{4}))), base_((n / 2 >> shift_) + 1) {}

  cd operator()(std::uint64_t t) {
    return reduced_root(t, n_, [this](std::uint64_t T) {
      Slot& slot = base_[T >> shift_];
      if (!slot.known) {
        const auto [c, s] = octant_cos_sin(T, n_);
        slot = {c, s, true};
      }
      return std::pair<double, double>(slot.c, slot.s);
    });
  }

 private:
  struct Slot {
    double c = 0.0;
    double s = 0.0;
    bool known = false;
  };
  std::uint64_t n_;
  int shift_;  // log2 gcd(n, 4)
  std::vector<Slot> base_;
};

// ---- Butterflies ------------------------------------------------------------------

inline cd mul(cd a, cd w) {
  return {a.real() * w.real() - a.imag() * w.imag(), a.real() * w.imag() + a.imag() * w.real()};
}

// One self-sorting stage. The input holds b sub-transforms of length count * radix,
// element j of sub-transform q at in[j * b + q]; the stage writes b * radix
// sub-transforms of length count, element j1 of sub-transform q + b * k at
// out[(j1 * radix + k) * b + q], each output k multiplied by its twiddle tw[j1][k - 1]
// except at j1 = 0.
void radix2(std::size_t b, std::size_t count, const cd* tw, const cd* in, cd* out) {
  const std::size_t half = count * b;
  for (std::size_t j1 = 0; j1 < count; ++j1) {
    const cd* a = in + j1 * b;
    cd* y = out + 2 * j1 * b;
    const cd w = tw[j1];
    for (std::size_t q = 0; q < b; ++q) {
      const cd a0 = a[q];
      const cd a1 = a[q + half];
      y[q] = a0 + a1;
      y[q + b] = j1 == 0 ? a0 - a1 : mul(a0 - a1, w);
    }
  }
}

// One radix-4 butterfly at a[0], a[quarter], ...; outputs at y[0], y[b], ....
template <bool kTwiddled>
inline void butterfly4(const cd* a, std::size_t quarter, cd* y, std::size_t b, const cd* w) {
  const cd a0 = a[0];
  const cd a1 = a[quarter];
  const cd a2 = a[2 * quarter];
  const cd a3 = a[3 * quarter];
  const cd t0 = a0 + a2;
  const cd t1 = a0 - a2;
  const cd t2 = a1 + a3;
  const cd t3 = a1 - a3;
  const cd y1(t1.real() + t3.imag(), t1.imag() - t3.real());  // t1 - i t3
  const cd y3(t1.real() - t3.imag(), t1.imag() + t3.real());  // t1 + i t3
  y[0] = t0 + t2;
  if constexpr (kTwiddled) {
    y[b] = mul(y1, w[0]);
    y[2 * b] = mul(t0 - t2, w[1]);
    y[3 * b] = mul(y3, w[2]);
  } else {
    y[b] = y1;
    y[2 * b] = t0 - t2;
    y[3 * b] = y3;
  }
}

void radix4(std::size_t b, std::size_t count, const cd* tw, const cd* in, cd* out) {
  const std::size_t quarter = count * b;
  for (std::size_t q = 0; q < b; ++q) butterfly4<false>(in + q, quarter, out + q, b, nullptr);
  if (b == 1) {
    for (std::size_t j1 = 1; j1 < count; ++j1) butterfly4<true>(in + j1, quarter, out + 4 * j1, 1, tw + 3 * j1);
    return;
  }
  for (std::size_t j1 = 1; j1 < count; ++j1) {
    const cd* a = in + j1 * b;
    cd* y = out + 4 * j1 * b;
    const cd* w = tw + 3 * j1;
    for (std::size_t q = 0; q < b; ++q) butterfly4<true>(a + q, quarter, y + q, b, w);
  }
}

// cos and sin of 2 pi / 3.
constexpr double kC3 = -0.5;
constexpr double kS3 = 0.86602540378443864676;

void radix3(std::size_t b, std::size_t count, const cd* tw, const cd* in, cd* out) {
  const std::size_t third = count * b;
  for (std::size_t j1 = 0; j1 < count; ++j1) {
    const cd* a = in + j1 * b;
    cd* y = out + 3 * j1 * b;
    const cd* w = tw + 2 * j1;
    for (std::size_t q = 0; q < b; ++q) {
      const cd a0 = a[q];
      const cd a1 = a[q + third];
      const cd a2 = a[q + 2 * third];
      const cd t = a1 + a2;
      const cd d = a1 - a2;
      const cd m(a0.real() + kC3 * t.real(), a0.imag() + kC3 * t.imag());
      const cd y1(m.real() + kS3 * d.imag(), m.imag() - kS3 * d.real());  // m - i s d
      const cd y2(m.real() - kS3 * d.imag(), m.imag() + kS3 * d.real());  // m + i s d
      y[q] = a0 + t;
      if (j1 == 0) {
        y[q + b] = y1;
        y[q + 2 * b] = y2;
      } else {
        y[q + b] = mul(y1, w[0]);
        y[q + 2 * b] = mul(y2, w[1]);
      }
    }
  }
}

// cos and sin of 2 pi / 5 and 4 pi / 5.
constexpr double kC51 = 0.30901699437494742410;
constexpr double kS51 = 0.95105651629515357212;
constexpr double kC52 = -0.80901699437494742410;
constexpr double kS52 = 0.58778525229247312917;

void radix5(std::size_t b, std::size_t count, const cd* tw, const cd* in, cd* out) {
  const std::size_t fifth = count * b;
  for (std::size_t j1 = 0; j1 < count; ++j1) {
    const cd* a = in + j1 * b;
    cd* y = out + 5 * j1 * b;
    const cd* w = tw + 4 * j1;
    for (std::size_t q = 0; q < b; ++q) {
      const cd a0 = a[q];
      const cd a1 = a[q + fifth];
      const cd a2 = a[q + 2 * fifth];
      const cd a3 = a[q + 3 * fifth];
      const cd a4 = a[q + 4 * fifth];
      const cd t1 = a1 + a4;
      const cd t2 = a2 + a3;
      const cd d1 = a1 - a4;
      const cd d2 = a2 - a3;
      const cd m1(a0.real() + kC51 * t1.real() + kC52 * t2.real(), a0.imag() + kC51 * t1.imag() + kC52 * t2.imag());
      const cd m2(a0.real() + kC52 * t1.real() + kC51 * t2.real(), a0.imag() + kC52 * t1.imag() + kC51 * t2.imag());
      const cd e1(kS51 * d1.real() + kS52 * d2.real(), kS51 * d1.imag() + kS52 * d2.imag());
      const cd e2(kS52 * d1.real() - kS51 * d2.real(), kS52 * d1.imag() - kS51 * d2.imag());
      const cd y1(m1.real() + e1.imag(), m1.imag() - e1.real());  // m1 - i e1
      const cd y4(m1.real() - e1.imag(), m1.imag() + e1.real());  // m1 + i e1
      const cd y2(m2.real() + e2.imag(), m2.imag() - e2.real());  // m2 - i e2
      const cd y3(m2.real() - e2.imag(), m2.imag() + e2.real());  // m2 + i e2
      y[q] = a0 + t1 + t2;
      if (j1 == 0) {
        y[q + b] = y1;
        y[q + 2 * b] = y2;
        y[q + 3 * b] = y3;
        y[q + 4 * b] = y4;
      } else {
        y[q + b] = mul(y1, w[0]);
        y[q + 2 * b] = mul(y2, w[1]);
        y[q + 3 * b] = mul(y3, w[2]);
        y[q + 4 * b] = mul(y4, w[3]);
      }
    }
  }
}

// Any other radix p: direct sums with the p-th roots of unity, roots[r] = w_p^r.
void radix_generic(std::size_t p, std::size_t b, std::size_t count, const cd* tw, const cd* roots, const cd* in,
                   cd* out) {
  const std::size_t span = count * b;
  for (std::size_t j1 = 0; j1 < count; ++j1) {
    const cd* a = in + j1 * b;
    cd* y = out + p * j1 * b;
    const cd* w = tw + (p - 1) * j1;
    for (std::size_t q = 0; q < b; ++q) {
      cd s0 = a[q];
      for (std::size_t j2 = 1; j2 < p; ++j2) s0 += a[q + j2 * span];
      y[q] = s0;
      for (std::size_t k = 1; k < p; ++k) {
        cd s = a[q];
        std::size_t r = 0;
        for (std::size_t j2 = 1; j2 < p; ++j2) {
          r += k;
          if (r >= p) r -= p;
          s += mul(a[q + j2 * span], roots[r]);
        }
        y[q + k * b] = j1 == 0 ? s : mul(s, w[k - 1]);
      }
    }
  }
}

// Relative cost per point of a stage, for choosing between the mixed-radix route and
// the chirp convolution (a function of the length only).
double stage_cost(std::size_t p) {
  switch (p) {
    case 2: return 5.0;
    case 3: return 9.0;
    case 4: return 9.0;
    case 5: return 12.0;
    default: return 8.0 * static_cast<double>(p);
  }
}

std::vector<std::size_t> factorize(std::size_t n) {
  std::vector<std::size_t> f;
  while (n % 4 == 0) {
    f.push_back(4);
    n /= 4;
  }
  if (n % 2 == 0) {
    f.push_back(2);
    n /= 2;
  }
  for (std::size_t p = 3; p * p <= n; p += 2)
    while (n % p == 0) {
      f.push_back(p);
      n /= p;
    }
  if (n > 1) f.push_back(n);
  return f;
}

double mixed_cost(std::size_t n, const std::vector<std::size_t>& factors) {
  double c = 0.0;
  for (const std::size_t p : factors) c += stage_cost(p);
  return static_cast<double>(n) * c;
}

std::shared_ptr<const fft_detail::Core> core_for(std::size_t n);

}  // namespace

// ---- The constant part of a plan ----------------------------------------------------

namespace fft_detail {

class Core {
 public:
  explicit Core(std::size_t n);

  std::size_t size() const { return n_; }
  // Complex values of work space execute needs beside the data.
  std::size_t work_size() const { return bluestein_ ? inner_->size() + inner_->work_size() : n_; }
  // Memory held, the inner transform's included.
  std::size_t bytes() const {
    const std::size_t values = twiddles_.size() + roots_.size() + chirp_.size() + kernel_.size();
    return sizeof(Core) + values * sizeof(cd) + stages_.size() * sizeof(Stage) + (inner_ ? inner_->bytes() : 0);
  }
  // Forward transform of data[0 .. n) in place, using work[0 .. work_size()).
  void forward(cd* data, cd* work) const;

 private:
  struct Stage {
    std::size_t radix;
    std::size_t stride;  // b: number of sub-transforms entering the stage
    std::size_t count;   // length of each sub-transform leaving it
    std::size_t twiddle_offset;
    std::size_t root_offset;  // generic radices: their p-th roots
  };

  void mixed_forward(cd* data, cd* work) const;

  std::size_t n_;
  std::vector<Stage> stages_;
  std::vector<cd> twiddles_;
  std::vector<cd> roots_;
  // Chirp convolution: X[k] = c[k] * sum_j x[j] c[j] conj(c[k - j]), c[k] = w_2n^(k^2).
  bool bluestein_ = false;
  std::shared_ptr<const Core> inner_;
  std::vector<cd> chirp_;
  std::vector<cd> kernel_;  // transform of the conjugate chirp, times 1 / m (exact)
};

Core::Core(std::size_t n) : n_(n) {
  if (n_ <= 1) return;
  const std::vector<std::size_t> factors = factorize(n_);
  const std::size_t m = std::bit_ceil(2 * n_ - 1);
  if (factors.back() > 5) {
    const double convolution = 2.0 * mixed_cost(m, factorize(m)) + 20.0 * static_cast<double>(m);
    bluestein_ = convolution < mixed_cost(n_, factors);
  }

  if (bluestein_) {
    inner_ = core_for(m);
    RootGenerator root(2 * static_cast<std::uint64_t>(n_));
    chirp_.resize(n_);
    std::uint64_t k2 = 0;  // k^2 mod 2n, advanced by (k + 1)^2 = k^2 + 2k + 1
    for (std::size_t k = 0; k < n_; ++k) {
      chirp_[k] = root(k2);
      k2 = (k2 + 2 * k + 1) % (2 * n_);
    }
    kernel_.assign(m, cd(0.0, 0.0));
    kernel_[0] = std::conj(chirp_[0]);
    for (std::size_t j = 1; j < n_; ++j) kernel_[j] = kernel_[m - j] = std::conj(chirp_[j]);
    std::vector<cd> work(inner_->work_size());
    inner_->forward(kernel_.data(), work.data());
    const double inv_m = 1.0 / static_cast<double>(m);
    for (cd& v : kernel_) v = cd(v.real() * inv_m, v.imag() * inv_m);
    return;
  }

  RootGenerator root(n_);
  std::size_t b = 1;
  std::size_t length = n_;
  for (const std::size_t p : factors) {
    const std::size_t count = length / p;
    Stage s{p, b, count, twiddles_.size(), roots_.size()};
    // Twiddle of output k at position j1: w_length^(j1 k) = w_n^(j1 k b).
    for (std::size_t j1 = 0; j1 < count; ++j1)
      for (std::size_t k = 1; k < p; ++k) twiddles_.push_back(root(j1 * k * b));
    if (p > 5)
      for (std::size_t r = 0; r < p; ++r) roots_.push_back(root(r * (n_ / p)));
    stages_.push_back(s);
    b *= p;
    length = count;
  }
}

void Core::forward(cd* data, cd* work) const {
  if (n_ <= 1) return;
  if (!bluestein_) {
    mixed_forward(data, work);
    return;
  }
  const std::size_t m = inner_->size();
  cd* a = work;
  cd* inner_work = work + m;
  for (std::size_t j = 0; j < n_; ++j) a[j] = mul(data[j], chirp_[j]);
  std::fill(a + n_, a + m, cd(0.0, 0.0));
  inner_->forward(a, inner_work);
  // Pointwise product, then the inverse transform as conj(forward(conj(.))).
  for (std::size_t k = 0; k < m; ++k) a[k] = std::conj(mul(a[k], kernel_[k]));
  inner_->forward(a, inner_work);
  for (std::size_t k = 0; k < n_; ++k) data[k] = mul(std::conj(a[k]), chirp_[k]);
}

void Core::mixed_forward(cd* data, cd* work) const {
  cd* in = data;
  cd* out = work;
  for (const Stage& s : stages_) {
    const cd* tw = twiddles_.data() + s.twiddle_offset;
    switch (s.radix) {
      case 2: radix2(s.stride, s.count, tw, in, out); break;
      case 3: radix3(s.stride, s.count, tw, in, out); break;
      case 4: radix4(s.stride, s.count, tw, in, out); break;
      case 5: radix5(s.stride, s.count, tw, in, out); break;
      default: radix_generic(s.radix, s.stride, s.count, tw, roots_.data() + s.root_offset, in, out);
    }
    std::swap(in, out);
  }
  if (in != data) std::copy(in, in + n_, data);
}

}  // namespace fft_detail

namespace {

// Recently used cores, shared by plans of the same length; the least recently used
// are dropped beyond a memory budget. Plans keep their core alive on their own.
class CoreCache {
 public:
  std::shared_ptr<const fft_detail::Core> get(std::size_t n) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto found = find(n)) return found;
    }
    // Built outside the lock, so that other lengths are served meanwhile.
    auto core = std::make_shared<const fft_detail::Core>(n);
    if (core->bytes() > kBudget) return core;
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = find(n)) return found;  // built concurrently by another thread
    entries_.push_front(core);
    bytes_ += core->bytes();
    while (bytes_ > kBudget) {
      bytes_ -= entries_.back()->bytes();
      entries_.pop_back();
    }
    return core;
  }

 private:
  static constexpr std::size_t kBudget = std::size_t{16} << 20;

  // Moves the entry for n to the front. Call with the lock held.
  std::shared_ptr<const fft_detail::Core> find(std::size_t n) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->size() == n) {
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front();
      }
    return nullptr;
  }

  std::mutex mutex_;
  std::list<std::shared_ptr<const fft_detail::Core>> entries_;
  std::size_t bytes_ = 0;
};

std::shared_ptr<const fft_detail::Core> core_for(std::size_t n) {
  // Never destroyed: work still running on another thread at exit may read it.
  static CoreCache& cache = *new CoreCache;
  return cache.get(n);
}

}  // namespace

cd unit_root(std::uint64_t t, std::uint64_t n) {
  check(n > 0, "unit_root of order 0");
  return reduced_root(t % n, n, [n](std::uint64_t T) { return octant_cos_sin(T, n); });
}

DftPlan::DftPlan(std::size_t n, bool inverse) : n_(n), inverse_(inverse), core_(core_for(n)) {
  work_ = std::make_unique_for_overwrite<cd[]>(core_->work_size());
}

void DftPlan::execute(std::span<const cd> in, std::span<cd> out) {
  check(in.size() == n_ && out.size() == n_, "DftPlan::execute: size mismatch");
  // The transform runs in out (in place when in and out are the same storage).
  if (in.data() != out.data()) std::copy(in.begin(), in.end(), out.begin());
  if (inverse_)
    for (cd& v : out) v = std::conj(v);
  core_->forward(out.data(), work_.get());
  if (inverse_)
    for (cd& v : out) v = std::conj(v);
}

std::vector<cd> dft(std::span<const cd> x, bool inverse) {
  std::vector<cd> out(x.size());
  DftPlan plan(x.size(), inverse);
  plan.execute(x, out);
  return out;
}

}  // namespace tessaly
