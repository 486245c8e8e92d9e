#include "helpers/fft.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "helpers/lanes.h"

namespace tessaly {

std::vector<Complex> twiddles(std::size_t n) {
  std::vector<Complex> tw(n);
  const double nr = static_cast<double>(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double theta = (static_cast<double>(k) * -kPiApprox) / nr;
    tw[k] = {std::cos(theta), std::sin(theta)};
  }
  return tw;
}

std::vector<Complex> fft_twiddles(std::size_t n) {
  std::vector<Complex> tw(n / 2);
  const double nr = static_cast<double>(n);
  for (std::size_t j = 0; j < tw.size(); ++j) {
    const double theta = (static_cast<double>(2 * j) * -kPiApprox) / nr;  // as entry 2j of twiddles(n)
    tw[j] = {std::cos(theta), std::sin(theta)};
  }
  return tw;
}

std::span<const Complex> shared_fft_twiddles(std::size_t n, std::vector<Complex>& storage) {
  constexpr unsigned kLargestLog2 = 16;
  if (n > (std::size_t{1} << kLargestLog2) || !std::has_single_bit(n)) {
    storage = fft_twiddles(n);
    return storage;
  }
  struct Entry {
    std::once_flag once;
    std::vector<Complex> table;
  };
  // By log2(n). Never destroyed: work still running on another thread at exit may
  // read it.
  static auto& tables = *new std::array<Entry, kLargestLog2 + 1>;
  Entry& e = tables[static_cast<std::size_t>(std::countr_zero(n))];
  std::call_once(e.once, [&] { e.table = fft_twiddles(n); });
  return e.table;
}

namespace {

// The transform is defined by a depth-first recursion that, at stride s, combines
// the two half-transforms at offset o (0 <= o < s):
//   t = w(i) * src[o + i + s];  dst[o + i/2] = src[o + i] + t;  dst[o + (i + n)/2] = src[o + i] - t
// for i = 0, 2s, 4s, ..., reading the other array, which the level at stride 2s
// wrote. The calls of one level write disjoint entries and read only the level
// below, so running the levels one after another, offsets innermost, performs the
// same operations on the same values (the same bits) with contiguous access.
// w(i) is tw[i * tw_stride / 2]: every other entry of the full table, or each entry
// of the half table.
//
// The real and imaginary parts sit in separate arrays, so two neighbouring
// butterflies fill the two lanes of a vector, each computing
//   t = (wr or - wi oi, wr oi + wi or),  lo = e + t,  hi = e - t
// exactly as one butterfly alone. At stride 1 the neighbours are two values of k,
// each with its own twiddle.
//
// Only the first `outputs` entries are produced: an output below half at stride s
// reads the entries of the level before below 2s ceil(p / s), so each level computes
// just the entries the next one reads, with the same operations.
class SplitLevels {
 public:
  struct Part {
    double* re;
    double* im;
  };
  struct Source {
    const double* re;
    const double* im;
  };

  SplitLevels(std::size_t n, const Complex* tw, std::size_t tw_stride)
      : n_(n), half_(n / 2), tw_(tw), tw_stride_(tw_stride) {}

  // Transforms `in`, which stays untouched, through the buffers a and b (n entries
  // each) and returns the one that holds the leading `outputs` entries. The deepest
  // level reads `in` and writes b, and the levels then alternate, so `in` may be a
  // itself.
  Part run(Source in, Part a, Part b, std::size_t outputs) const {
    if (n_ < 2) {
      std::copy(in.re, in.re + n_, a.re);
      std::copy(in.im, in.im + n_, a.im);
      return a;
    }
    unsigned levels = 0;
    while ((std::size_t{1} << levels) < n_) ++levels;
    std::vector<std::size_t> need(levels);  // entries each level must produce
    need[0] = std::min(outputs, n_);
    for (unsigned level = 0; level + 1 < levels; ++level) {
      const std::size_t s = std::size_t{1} << level;
      need[level + 1] = need[level] > half_ ? n_ : std::min(n_, 2 * s * ceil_div(need[level], s));
    }
    Part dst = a;
    for (unsigned level = levels; level-- > 0;) {
      const std::size_t s = std::size_t{1} << level;
      const bool deepest = level + 1 == levels;
      const Source src = deepest ? in : Source{dst.re, dst.im};
      dst = (levels - 1 - level) % 2 == 0 ? b : a;
      const std::size_t k_lo = std::min(half_ / s, ceil_div(need[level], s));
      const std::size_t k_hi = need[level] > half_ ? ceil_div(need[level] - half_, s) : 0;
      if (s == 1)
        unit_stride(dst, src, k_lo, k_hi);
      else
        for (std::size_t k = 0; k < k_lo; ++k) wide_stride(dst, src, s, k, k < k_hi);
    }
    return dst;
  }

 private:
  static std::size_t ceil_div(std::size_t x, std::size_t d) { return (x + d - 1) / d; }

  // Offsets 0 ... s - 1 of group k, two at a time (s is even).
  void wide_stride(Part dst, Source src, std::size_t s, std::size_t k, bool both) const {
    const Complex w = tw_[s * k * tw_stride_];
    const std::size_t e = 2 * s * k, lo = s * k;
    const Group g{src.re + e, src.im + e, dst.re + lo, dst.im + lo};
    if (both)
      group<true>(g, s, half_, both_lanes(w.re), both_lanes(w.im));
    else
      group<false>(g, s, half_, both_lanes(w.re), both_lanes(w.im));
  }

  struct Group {
    const double* __restrict ere;  // the even half; the odd half follows s entries on
    const double* __restrict eim;
    double* __restrict lre;  // the low outputs; the high ones follow half entries on
    double* __restrict lim;
  };

  template <bool Both>
  static void group(Group g, std::size_t s, std::size_t half, Lanes wr, Lanes wi) {
    const double* ore = g.ere + s;
    const double* oim = g.eim + s;
    for (std::size_t o = 0; o < s; o += 2) {
      const Lanes xr = load_lanes(ore + o), xi = load_lanes(oim + o);
      const Lanes tre = wr * xr - wi * xi, tim = wr * xi + wi * xr;
      const Lanes er = load_lanes(g.ere + o), ei = load_lanes(g.eim + o);
      store_lanes(g.lre + o, er + tre);
      store_lanes(g.lim + o, ei + tim);
      if constexpr (Both) {
        store_lanes(g.lre + half + o, er - tre);
        store_lanes(g.lim + half + o, ei - tim);
      }
    }
  }

  // Stride 1: entries 2k and 2k + 1 give entries k and k + half, two values of k at
  // a time.
  void unit_stride(Part dst, Source src, std::size_t k_lo, std::size_t k_hi) const {
    std::size_t k = 0;
    for (; k + 2 <= k_lo; k += 2) {
      const Lanes a_re = load_lanes(src.re + 2 * k), b_re = load_lanes(src.re + 2 * k + 2);
      const Lanes a_im = load_lanes(src.im + 2 * k), b_im = load_lanes(src.im + 2 * k + 2);
      const Lanes ere{a_re[0], b_re[0]}, ore{a_re[1], b_re[1]};
      const Lanes eim{a_im[0], b_im[0]}, oim{a_im[1], b_im[1]};
      const Complex w0 = tw_[k * tw_stride_], w1 = tw_[(k + 1) * tw_stride_];
      const Lanes wr{w0.re, w1.re}, wi{w0.im, w1.im};
      const Lanes tre = wr * ore - wi * oim, tim = wr * oim + wi * ore;
      store_lanes(dst.re + k, ere + tre);
      store_lanes(dst.im + k, eim + tim);
      const Lanes hre = ere - tre, him = eim - tim;
      if (k + 2 <= k_hi) {
        store_lanes(dst.re + k + half_, hre);
        store_lanes(dst.im + k + half_, him);
      } else if (k < k_hi) {
        dst.re[k + half_] = hre[0];
        dst.im[k + half_] = him[0];
      }
    }
    for (; k < k_lo; ++k) {
      const double ere = src.re[2 * k], eim = src.im[2 * k];
      const double ore = src.re[2 * k + 1], oim = src.im[2 * k + 1];
      const Complex w = tw_[k * tw_stride_];
      const double tre = w.re * ore - w.im * oim, tim = w.re * oim + w.im * ore;
      dst.re[k] = ere + tre;
      dst.im[k] = eim + tim;
      if (k < k_hi) {
        dst.re[k + half_] = ere - tre;
        dst.im[k + half_] = eim - tim;
      }
    }
  }

  std::size_t n_;
  std::size_t half_;
  const Complex* tw_;
  std::size_t tw_stride_;
};

// Scratch of 2 * n doubles, left uninitialised: every entry read is written first.
std::unique_ptr<double[]> scratch(std::size_t n) { return std::make_unique_for_overwrite<double[]>(2 * n); }

// In place on re and im; only the leading `outputs` entries are kept.
void split_in_place(double* re, double* im, std::size_t n, const Complex* tw, std::size_t tw_stride,
                    std::size_t outputs) {
  const auto other = scratch(n);
  const SplitLevels levels(n, tw, tw_stride);
  const SplitLevels::Part out = levels.run({re, im}, {re, im}, {other.get(), other.get() + n}, outputs);
  if (out.re != re) {
    const std::size_t m = std::min(outputs, n);
    std::copy(out.re, out.re + m, re);
    std::copy(out.im, out.im + m, im);
  }
}

// The complex array through split parts and back.
void fft_complex(std::span<Complex> a, const Complex* tw, std::size_t tw_stride) {
  const std::size_t n = a.size();
  std::vector<double> parts(2 * n);
  for (std::size_t k = 0; k < n; ++k) {
    parts[k] = a[k].re;
    parts[n + k] = a[k].im;
  }
  split_in_place(parts.data(), parts.data() + n, n, tw, tw_stride, n);
  for (std::size_t k = 0; k < n; ++k) a[k] = {parts[k], parts[n + k]};
}

bool is_power_of_two(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

void fft(std::span<Complex> a, std::span<const Complex> tw) {
  const std::size_t n = a.size();
  if ((n & (n - 1)) != 0 || tw.size() < n)
    throw std::invalid_argument("fft: length must be a power of two covered by the table");
  fft_complex(a, tw.data(), 2);
}

void fft_with_half_table(std::span<Complex> a, std::span<const Complex> half_tw) {
  const std::size_t n = a.size();
  if (n > 1 && (!is_power_of_two(n) || half_tw.size() < n / 2))
    throw std::invalid_argument("fft: length must be a power of two covered by the table");
  fft_complex(a, half_tw.data(), 1);
}

void fft_split(std::span<double> re, std::span<double> im, std::span<const Complex> half_tw, std::size_t outputs) {
  const std::size_t n = re.size();
  if (im.size() != n || (n > 1 && (!is_power_of_two(n) || half_tw.size() < n / 2)))
    throw std::invalid_argument("fft: length must be a power of two covered by the table");
  split_in_place(re.data(), im.data(), n, half_tw.data(), 1, outputs);
}

void fft_split_leading(std::span<const double> re, std::span<const double> im, std::span<const Complex> half_tw,
                       std::span<double> out_re, std::span<double> out_im) {
  const std::size_t n = re.size();
  const std::size_t outputs = out_re.size();
  if (im.size() != n || out_im.size() != outputs || outputs > n ||
      (n > 1 && (!is_power_of_two(n) || half_tw.size() < n / 2)))
    throw std::invalid_argument("fft: length must be a power of two covered by the table");
  const auto buffers = scratch(2 * n);
  double* a = buffers.get();
  double* b = a + 2 * n;
  const SplitLevels levels(n, half_tw.data(), 1);
  const SplitLevels::Part out = levels.run({re.data(), im.data()}, {a, a + n}, {b, b + n}, outputs);
  std::copy(out.re, out.re + outputs, out_re.begin());
  std::copy(out.im, out.im + outputs, out_im.begin());
}

}  // namespace tessaly
