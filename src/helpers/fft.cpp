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
// Two levels, at strides 2s and s, run as one pass over memory: the four values
// a_m = src[4sk + o + ms] (m = 0 ... 3) feed the level at 2s, whose four results
// are exactly the values the level at s then combines,
//   b0 = a0 + w a2,  b2 = a0 - w a2,  b1 = a1 + w a3,  b3 = a1 - w a3     (w = w(4sk))
//   dst[sk + o] = b0 + v0 b1,  dst[sk + o + n/2] = b0 - v0 b1            (v0 = w(2sk))
//   dst[sk + o + n/4] = b2 + v1 b3,  dst[sk + o + 3n/4] = b2 - v1 b3     (v1 = w(2sk + n/2))
// each butterfly with the same operations as alone, so the bits do not change; the
// values of the level between stay in registers. With an odd number of levels the
// deepest (one group at stride n/2) runs alone first.
//
// The real and imaginary parts sit in separate arrays, so two neighbouring
// butterflies fill the two lanes of a vector, each computing
//   t = (wr or - wi oi, wr oi + wi or),  lo = e + t,  hi = e - t
// exactly as one butterfly alone. At stride 1 the neighbours are two values of k,
// each with its own twiddles.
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

  // Whether run() returns a (else b): the first pass writes b, one level alone or
  // two at a time.
  bool last_pass_writes_a() const {
    const unsigned levels = static_cast<unsigned>(std::countr_zero(n_));
    return n_ < 2 || (levels / 2 + levels % 2) % 2 == 0;
  }

  // Transforms `in`, which stays untouched, through the buffers a and b (n entries
  // each) and returns the one that holds the leading `outputs` entries. The first
  // pass reads `in` and writes b, and the passes then alternate, so `in` may be a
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
    Source src = in;
    Part dst = b, written = b;
    auto next_pass = [&] {  // what this pass wrote is what the next one reads
      written = dst;
      src = {dst.re, dst.im};
      dst = dst.re == a.re ? b : a;
    };
    unsigned level = levels;
    if (levels % 2 == 1) {
      level = levels - 1;
      radix2(dst, src, std::size_t{1} << level, need[level]);
      next_pass();
    }
    while (level > 0) {
      level -= 2;
      const std::size_t s = std::size_t{1} << level;
      if (s == 1)
        radix4_unit(dst, src, need[level]);
      else if (s == 4)
        radix4<4>(dst, src, s, need[level]);
      else
        radix4<0>(dst, src, s, need[level]);
      next_pass();
    }
    return written;
  }

 private:
  static std::size_t ceil_div(std::size_t x, std::size_t d) { return (x + d - 1) / d; }

  Complex twiddle(std::size_t i) const { return tw_[i * tw_stride_]; }

  // Groups of stride s whose output k s + o + shift is needed for some o < s.
  static std::size_t groups_needed(std::size_t need, std::size_t s, std::size_t shift, std::size_t groups) {
    return need > shift ? std::min(groups, ceil_div(need - shift, s)) : 0;
  }

  // One level alone.
  void radix2(Part dst, Source src, std::size_t s, std::size_t need) const {
    const std::size_t k_lo = groups_needed(need, s, 0, half_ / s);
    const std::size_t k_hi = groups_needed(need, s, half_, half_ / s);
    if (s == 1) {
      unit_stride(dst, src, k_lo, k_hi);
      return;
    }
    for (std::size_t k = 0; k < k_lo; ++k) {
      const Complex w = twiddle(s * k);
      const std::size_t e = 2 * s * k, lo = s * k;
      const Group g{src.re + e, src.im + e, dst.re + lo, dst.im + lo};
      if (k < k_hi)
        group<true>(g, s, half_, both_lanes(w.re), both_lanes(w.im));
      else
        group<false>(g, s, half_, both_lanes(w.re), both_lanes(w.im));
    }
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

  // Stride 1 alone (n = 2): entries 2k and 2k + 1 give entries k and k + half.
  void unit_stride(Part dst, Source src, std::size_t k_lo, std::size_t k_hi) const {
    for (std::size_t k = 0; k < k_lo; ++k) {
      const double ere = src.re[2 * k], eim = src.im[2 * k];
      const double ore = src.re[2 * k + 1], oim = src.im[2 * k + 1];
      const Complex w = twiddle(k);
      const double tre = w.re * ore - w.im * oim, tim = w.re * oim + w.im * ore;
      dst.re[k] = ere + tre;
      dst.im[k] = eim + tim;
      if (k < k_hi) {
        dst.re[k + half_] = ere - tre;
        dst.im[k + half_] = eim - tim;
      }
    }
  }

  // A complex pair of vectors: two butterflies side by side.
  struct Pair {
    Lanes re, im;
  };
  static Pair mul(Pair w, Pair x) { return {w.re * x.re - w.im * x.im, w.re * x.im + w.im * x.re}; }
  static Pair add(Pair x, Pair y) { return {x.re + y.re, x.im + y.im}; }
  static Pair sub(Pair x, Pair y) { return {x.re - y.re, x.im - y.im}; }
  static Pair broadcast(Complex w) { return {both_lanes(w.re), both_lanes(w.im)}; }
  static Pair pair_of(Complex x, Complex y) { return {Lanes{x.re, y.re}, Lanes{x.im, y.im}}; }
  static Pair load(Source p, std::size_t i) { return {load_lanes(p.re + i), load_lanes(p.im + i)}; }
  static void store(Part p, std::size_t i, Pair v) {
    store_lanes(p.re + i, v.re);
    store_lanes(p.im + i, v.im);
  }

  // The two levels' four butterflies on the inputs a0 ... a3; c_m goes to
  // dst[sk + o + m n/4].
  struct Quad {
    Pair c0, c1, c2, c3;
  };
  static Quad butterflies4(Pair a0, Pair a1, Pair a2, Pair a3, Pair w, Pair v0, Pair v1) {
    const Pair t = mul(w, a2), u = mul(w, a3);
    const Pair b0 = add(a0, t), b2 = sub(a0, t);
    const Pair b1 = add(a1, u), b3 = sub(a1, u);
    const Pair t0 = mul(v0, b1), t1 = mul(v1, b3);
    return {add(b0, t0), add(b2, t1), sub(b0, t0), sub(b2, t1)};
  }

  // Levels 2s and s in one pass, s >= 4 (a multiple of 4; S = s when fixed at
  // compile time, 0 otherwise).
  template <std::size_t S>
  void radix4(Part dst, Source src, std::size_t s_runtime, std::size_t need) const {
    const std::size_t s = S != 0 ? S : s_runtime;
    const std::size_t quarter = n_ / 4, groups = quarter / s;
    std::size_t limit[4];  // groups whose output m is needed
    for (std::size_t m = 0; m < 4; ++m) limit[m] = groups_needed(need, s, m * quarter, groups);
    for (std::size_t k = 0; k < limit[0]; ++k) {
      const Pair w = broadcast(twiddle(2 * s * k)), v0 = broadcast(twiddle(s * k)),
                 v1 = broadcast(twiddle(s * k + quarter));
      const double* are = src.re + 4 * s * k;
      const double* aim = src.im + 4 * s * k;
      double* cre = dst.re + s * k;
      double* cim = dst.im + s * k;
      if (k < limit[3])
        radix4_group<S, true>(are, aim, cre, cim, s, quarter, w, v0, v1, true, true);
      else
        radix4_group<S, false>(are, aim, cre, cim, s, quarter, w, v0, v1, k < limit[1], k < limit[2]);
    }
  }

  // One group of radix4: inputs are[m s + o], outputs cre[m quarter + o]; with All
  // false, output 0 and those flagged. The two buffers never overlap.
  template <std::size_t S, bool All>
  static void radix4_group(const double* __restrict are, const double* __restrict aim, double* __restrict cre,
                           double* __restrict cim, std::size_t s_runtime, std::size_t quarter, Pair w, Pair v0, Pair v1,
                           bool store1, bool store2) {
    const std::size_t s = S != 0 ? S : s_runtime;
    auto at = [&](std::size_t i) { return Pair{load_lanes(are + i), load_lanes(aim + i)}; };
    auto put = [&](std::size_t i, Pair v) {
      store_lanes(cre + i, v.re);
      store_lanes(cim + i, v.im);
    };
    for (std::size_t o = 0; o < s; o += 2) {
      const Quad q = butterflies4(at(o), at(s + o), at(2 * s + o), at(3 * s + o), w, v0, v1);
      put(o, q.c0);
      if (All || store1) put(quarter + o, q.c1);
      if (All || store2) put(2 * quarter + o, q.c2);
      if (All) put(3 * quarter + o, q.c3);
    }
  }

  // Levels 2 and 1 in one pass: the inputs of k are src[4k ... 4k + 3], its outputs
  // dst[k + m n/4]; two values of k share a vector.
  void radix4_unit(Part dst, Source src, std::size_t need) const {
    const std::size_t quarter = n_ / 4;
    std::size_t limit[4];
    for (std::size_t m = 0; m < 4; ++m) limit[m] = groups_needed(need, 1, m * quarter, quarter);
    auto put = [&](std::size_t m, std::size_t k, Pair v) {
      const std::size_t i = k + m * quarter;
      if (k + 2 <= limit[m]) {
        store(dst, i, v);
      } else if (k < limit[m]) {
        dst.re[i] = v.re[0];
        dst.im[i] = v.im[0];
      }
    };
    std::size_t k = 0;
    for (; k + 2 <= limit[0]; k += 2) {
      // Inputs of k in lane 0, of k + 1 in lane 1.
      const Pair x0 = load(src, 4 * k), x1 = load(src, 4 * k + 2);
      const Pair y0 = load(src, 4 * k + 4), y1 = load(src, 4 * k + 6);
      const Pair a0{Lanes{x0.re[0], y0.re[0]}, Lanes{x0.im[0], y0.im[0]}};
      const Pair a1{Lanes{x0.re[1], y0.re[1]}, Lanes{x0.im[1], y0.im[1]}};
      const Pair a2{Lanes{x1.re[0], y1.re[0]}, Lanes{x1.im[0], y1.im[0]}};
      const Pair a3{Lanes{x1.re[1], y1.re[1]}, Lanes{x1.im[1], y1.im[1]}};
      const Quad q =
          butterflies4(a0, a1, a2, a3, pair_of(twiddle(2 * k), twiddle(2 * k + 2)), pair_of(twiddle(k), twiddle(k + 1)),
                       pair_of(twiddle(k + quarter), twiddle(k + 1 + quarter)));
      if (k + 2 <= limit[3]) {
        store(dst, k, q.c0);
        store(dst, k + quarter, q.c1);
        store(dst, k + 2 * quarter, q.c2);
        store(dst, k + 3 * quarter, q.c3);
      } else {
        put(0, k, q.c0);
        put(1, k, q.c1);
        put(2, k, q.c2);
        put(3, k, q.c3);
      }
    }
    for (; k < limit[0]; ++k) {
      auto at = [&](std::size_t i) { return Pair{both_lanes(src.re[i]), both_lanes(src.im[i])}; };
      const Quad q = butterflies4(at(4 * k), at(4 * k + 1), at(4 * k + 2), at(4 * k + 3), broadcast(twiddle(2 * k)),
                                  broadcast(twiddle(k)), broadcast(twiddle(k + quarter)));
      put(0, k, q.c0);
      put(1, k, q.c1);
      put(2, k, q.c2);
      put(3, k, q.c3);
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
  const SplitLevels levels(n, half_tw.data(), 1);
  const SplitLevels::Source in{re.data(), im.data()};
  if (outputs == n && n >= 2 && out_re.data() != re.data() && out_im.data() != im.data()) {
    // Every entry wanted: the output itself serves as the buffer the last pass writes.
    const auto other = scratch(n);
    const SplitLevels::Part out{out_re.data(), out_im.data()}, tmp{other.get(), other.get() + n};
    if (levels.last_pass_writes_a())
      levels.run(in, out, tmp, outputs);
    else
      levels.run(in, tmp, out, outputs);
    return;
  }
  const auto buffers = scratch(2 * n);
  double* a = buffers.get();
  double* b = a + 2 * n;
  const SplitLevels::Part out = levels.run(in, {a, a + n}, {b, b + n}, outputs);
  std::copy(out.re, out.re + outputs, out_re.begin());
  std::copy(out.im, out.im + outputs, out_im.begin());
}

}  // namespace tessaly
