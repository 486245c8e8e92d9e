/*
 * Checks the general-length discrete Fourier transform (`dft`, `DftPlan` and `unit_root`) for
 * accuracy, exact reproducibility and safe reuse. Each test draws its input from `lcg_signal`,
 * which gives the same values for the same length and seed. `MatchesExtendedPrecisionDftAnyLength`
 * compares results with a direct sum in long double through `relative_rms_error`, while
 * `PinnedBits` compares `bits_hash` of each result with stored values, so any change in the
 * arithmetic shows up. The remaining tests check exact roots at quarter turns, that the inverse is
 * unscaled, that a plan can be reused in place or with a wrong size, and that concurrent calls
 * give the serial results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "helpers/general_fft.h"
#include "helpers/internal_error.h"

namespace tessaly {
namespace {

using cd = std::complex<double>;

// Deterministic complex input, parts uniform in [-0.5, 0.5), from a 64-bit LCG.
std::vector<cd> lcg_signal(std::size_t n, std::uint64_t seed) {
  std::vector<cd> x(n);
  std::uint64_t s = seed;
  // Each call advances the state and then keeps its top 53 bits, so the result is a multiple of
  // 2^-53 in [0, 1) shifted down by 0.5.
  auto next = [&] {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * 0x1p-53 - 0.5;
  };
  for (cd& v : x) {
    // The real part is drawn in its own statement because the evaluation order of two `next()`
    // calls passed as arguments to `cd` would be unspecified, and the sequence must not depend on
    // it.
    const double re = next();
    v = cd(re, next());
  }
  return x;
}

// Direct DFT in extended precision with a table of the n-th roots.
std::vector<std::complex<long double>> reference_dft(const std::vector<cd>& x, bool inverse) {
  const std::size_t n = x.size();
  const long double two_pi = 6.283185307179586476925286766559L;
  const long double sign = inverse ? 1.0L : -1.0L;
  std::vector<std::complex<long double>> root(n);
  // The angle uses the exponent t taken below n, so precision is not lost to large angles; the
  // forward sign is negative, the same convention `unit_root(n / 4, n) == -i` checks below.
  for (std::size_t t = 0; t < n; ++t) {
    const long double a = sign * two_pi * static_cast<long double>(t) / static_cast<long double>(n);
    root[t] = {std::cos(a), std::sin(a)};
  }
  std::vector<std::complex<long double>> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::complex<long double> s = 0.0L;
    // The root of t·k is periodic in n, so it is read from the table at (t·k) mod n; for example n
    // = 5, t = 3, k = 4 uses root[2].
    for (std::size_t t = 0; t < n; ++t) s += std::complex<long double>(x[t]) * root[(t * k) % n];
    out[k] = s;
  }
  return out;
}

double relative_rms_error(const std::vector<cd>& got, const std::vector<std::complex<long double>>& want) {
  long double err = 0.0L, norm = 0.0L;
  for (std::size_t k = 0; k < got.size(); ++k) {
    err += std::norm(std::complex<long double>(got[k]) - want[k]);
    norm += std::norm(want[k]);
  }
  // With a zero reference, as for n = 0, the error is returned unnormalised instead of dividing by
  // zero.
  return norm == 0.0L ? static_cast<double>(err) : static_cast<double>(std::sqrt(err / norm));
}

// FNV-1a over the bit patterns of the real and imaginary parts, in order.
std::uint64_t bits_hash(const std::vector<cd>& v) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const cd& z : v)
    for (const double part : {z.real(), z.imag()}) {
      std::uint64_t b;
      // Copying the bytes reads the exact bit pattern, so -0.0 and 0.0, and different NaNs, hash
      // differently.
      std::memcpy(&b, &part, sizeof b);
      h = (h ^ b) * 1099511628211ULL;
    }
  return h;
}

TEST(GeneralFft, MatchesExtendedPrecisionDftAnyLength) {
  // Every length up to 64, then radix mixtures, large primes (chirp convolution) and
  // the lengths the features use.
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 64; ++n) lengths.push_back(n);
  for (std::size_t n : {67u, 97u, 121u, 127u, 134u, 210u, 257u, 360u, 997u, 1000u, 1024u, 1155u, 2048u, 4099u})
    lengths.push_back(n);
  for (const std::size_t n : lengths) {
    // The seed depends on n, so every length gets its own input; n = 0 still has seed 1.
    const auto x = lcg_signal(n, 7919 * n + 1);
    for (const bool inverse : {false, true}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " inverse=" << inverse);
      const auto got = dft(x, inverse);
      ASSERT_EQ(got.size(), n);
      EXPECT_LT(relative_rms_error(got, reference_dft(x, inverse)), 1e-15);
    }
  }
}

TEST(GeneralFft, PinnedBits) {
  // The transform's arithmetic is ours and fixed: these bits hold on every x86-64
  // processor. Lengths: tiny, every radix, primes above the direct-sum limit, the
  // autocorrelation lengths, and long ones that overflow the plan cache's budget.
  struct Pin {
    std::size_t n;
    std::uint64_t forward;
    std::uint64_t inverse;
  };
  const Pin pins[] = {
      {1, 0x54717e3bc5443ead, 0x54717e3bc5443ead},        {2, 0xf826fbff2add2b1c, 0xf826fbff2add2b1c},
      {3, 0xce922ad05ccee4e8, 0xe43cbbc2842ee6a8},        {5, 0xee557715be1ec452, 0x4c704522dca36c92},
      {7, 0x000678557edcdcff, 0xdbe38e5290179b07},        {8, 0xa98a76db7dfcd59c, 0xacc52e1aab554a28},
      {30, 0xa9db722b03aa4e6c, 0x2f68afb567c19664},       {97, 0x8c942b1194d50a8b, 0x05625e9401ba2841},
      {997, 0x2b6af47e848959a7, 0xdd2d9be34d7b8036},      {1000, 0x95d915de37e24216, 0x674ec8c342261041},
      {1024, 0xec6456f5438abb70, 0x5f357f2d5e3c9d4d},     {1155, 0x433ad1a5c6a23e65, 0x8c13930b57358446},
      {2048, 0x773e875af5c7eef1, 0x9afc642d842cd675},     {4099, 0xcd8e3463a54a78f5, 0x87efe2fd1a0ae75c},
      {16384, 0x4f0f25ce28847735, 0x4be13d738d98964c},    {1u << 17, 0xade82eaa89e1bc47, 0x5d373a5e8fa1da9b},
      {1u << 19, 0x897d4aa265b4d6a7, 0x4917e820c351cc79}, {1u << 20, 0xb2e55981d299d784, 0x074d8521a06e9f89},
  };
  // Twice, so that the second round takes evicted, cached and uncached plans alike.
  for (int round = 0; round < 2; ++round)
    for (const Pin& pin : pins) {
      // Here the seed is the length itself, and the pinned hashes depend on this choice.
      const auto x = lcg_signal(pin.n, pin.n);
      SCOPED_TRACE(testing::Message() << "n=" << pin.n << " round=" << round);
      EXPECT_EQ(bits_hash(dft(x, false)), pin.forward);
      EXPECT_EQ(bits_hash(dft(x, true)), pin.inverse);
    }
}

TEST(GeneralFft, UnitRootsAreExactAtQuarterTurnsAndMirrorSymmetric) {
  // Every n here is a multiple of 4, so n / 4, n / 2 and 3n / 4 are exact quarter turns.
  for (const std::uint64_t n : {4u, 8u, 12u, 1000u, 2048u}) {
    EXPECT_EQ(unit_root(0, n), cd(1.0, 0.0));
    EXPECT_EQ(unit_root(n / 4, n), cd(0.0, -1.0));
    EXPECT_EQ(unit_root(n / 2, n), cd(-1.0, 0.0));
    EXPECT_EQ(unit_root(3 * n / 4, n), cd(0.0, 1.0));
  }
  for (const std::uint64_t n : {7u, 10u, 997u, 1024u})
    for (std::uint64_t t = 1; t < n; ++t) {
      const cd w = unit_root(t, n);
      const cd mirror = unit_root(n - t, n);
      // Exact equality: the root at n − t must be the bit-exact conjugate of the root at t.
      ASSERT_EQ(mirror.real(), w.real()) << n << " " << t;
      ASSERT_EQ(mirror.imag(), -w.imag()) << n << " " << t;
    }
  // For n = 3 there is no quarter turn, so only closeness to the known value is checked.
  EXPECT_NEAR(unit_root(1, 3).real(), -0.5, 1e-16);
  EXPECT_NEAR(unit_root(1, 3).imag(), -std::sqrt(3.0) / 2.0, 1e-16);
}

TEST(GeneralFft, InverseIsUnscaledAndPlanIsReusableInPlace) {
  const std::size_t n = 45;
  auto x = lcg_signal(n, 3);
  const auto original = x;
  DftPlan forward(n, false);
  DftPlan backward(n, true);
  forward.execute(x, x);  // in place
  backward.execute(x, x);
  // Forward then backward without scaling returns n times the input, here 45 times.
  for (std::size_t k = 0; k < n; ++k) EXPECT_LT(std::abs(x[k] - static_cast<double>(n) * original[k]), 1e-13);
  std::vector<cd> a(n), b(n);
  // Two runs of the same plan must agree bit for bit, so running a plan leaves no state that
  // alters later results.
  forward.execute(original, a);
  forward.execute(original, b);
  EXPECT_EQ(a, b);
  // An input one element longer than the plan's length is rejected with `InternalError`.
  EXPECT_THROW(forward.execute(std::vector<cd>(n + 1), a), InternalError);
}

TEST(GeneralFft, ConcurrentPlanningGivesSerialResults) {
  std::vector<std::vector<cd>> inputs, serial;
  for (unsigned i = 0; i < 12; ++i) {
    // The lengths run from 50 to 193 in steps of 13, all different, so several plans are built at
    // once.
    inputs.push_back(lcg_signal(50 + 13 * i, i));
    serial.push_back(dft(inputs.back(), false));
  }
  std::vector<std::vector<cd>> parallel(inputs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    threads.emplace_back([&, i] {
      for (int rep = 0; rep < 20; ++rep) parallel[i] = dft(inputs[i], false);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(serial, parallel);
}

}  // namespace
}  // namespace tessaly
