// General-purpose complex DFT of any length, forward and inverse, unscaled.
//
// What the bits depend on: the length, the direction and the input, and nothing
// else. The transform is our own and uses only IEEE double additions, subtractions,
// multiplications and divisions in a fixed order (built without contraction into
// fused multiply-adds): no run-time dispatch by processor, no timing-dependent
// planning, no C mathematics library. The unit roots are computed here from the
// exact rational angle (integer octant reduction, double-double argument, Taylor
// series), because the library sine and cosine differ in their last bits between
// processors with and without FMA. Results are therefore identical on every x86-64
// machine, for every thread count, and whether or not the plan came from the cache.
//
// Algorithm, fixed by the length n:
//  - a self-sorting mixed-radix decimation in frequency over the factors of n,
//    radix 4 first, then 2, 3, 5 and the other primes ascending (direct sums);
//  - when the prime factors make that costlier than a convolution, Bluestein's
//    chirp convolution through a power-of-two transform of length >= 2n - 1.
// A twiddle factor 1 (index 0) is never multiplied. The inverse is computed as
// conj(forward(conj(x))).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tessaly {

namespace fft_detail {
class Core;
}

// exp(-2 pi i t / n) for 0 <= t < n < 2^52, within about one unit in the last place
// of each part; exact at t = 0 and at quarter turns.
std::complex<double> unit_root(std::uint64_t t, std::uint64_t n);

// One transform size and direction. The constant part (factors, twiddles) is shared
// between plans of the same length through a small thread-safe cache; each plan owns
// its work buffers, so one plan is used by one thread at a time while distinct plans
// run concurrently.
class DftPlan {
 public:
  // inverse = false: X[k] = sum_t x[t] exp(-2 pi i t k / n);
  // inverse = true: the same with +2 pi i, not divided by n.
  DftPlan(std::size_t n, bool inverse);

  std::size_t size() const { return n_; }
  bool inverse() const { return inverse_; }

  // in.size() and out.size() must equal size(); in and out are either the same
  // storage (an in-place transform) or do not overlap.
  void execute(std::span<const std::complex<double>> in, std::span<std::complex<double>> out);

 private:
  std::size_t n_ = 0;
  bool inverse_ = false;
  std::shared_ptr<const fft_detail::Core> core_;
  std::unique_ptr<std::complex<double>[]> work_;
};

// One-shot transform of x.
std::vector<std::complex<double>> dft(std::span<const std::complex<double>> x, bool inverse);

}  // namespace tessaly
