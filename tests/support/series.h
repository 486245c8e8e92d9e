// Reproducible test series. Each generator's output but normal_noise's is fixed by
// integer arithmetic or by the C++ standard, so expected values stay valid on every
// platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tessaly {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kQNaN = std::numeric_limits<double>::quiet_NaN();

// Uniform values in [-0.5, 0.5) from a 64-bit linear congruential generator started
// at the seed.
inline std::vector<double> lcg_noise(std::size_t n, std::uint64_t seed) {
  std::vector<double> out;
  out.reserve(n);
  std::uint64_t x = seed;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    out.push_back(static_cast<double>(x >> 11) * 0x1p-53 - 0.5);
  }
  return out;
}

// Running sum of lcg_noise: strongly autocorrelated.
inline std::vector<double> lcg_walk(std::size_t n, std::uint64_t seed) {
  std::vector<double> out = lcg_noise(n, seed);
  double s = -0.0;
  for (double& v : out) {
    s += v;
    v = s;
  }
  return out;
}

// Uniform values in [-1, 1) from the same generator, its seed stepped once first.
inline std::vector<double> lcg_symmetric(std::size_t n, std::uint64_t seed) {
  std::vector<double> v(n);
  std::uint64_t s = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  for (auto& x : v) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    x = static_cast<double>(s >> 11) * 0x1.0p-52 - 1.0;
  }
  return v;
}

// Uniform values in [-1, 1) from the 53 top bits of mt19937_64, whose output sequence
// is fixed by the C++ standard.
inline std::vector<double> mt_uniform(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::vector<double> y(n);
  for (double& v : y) v = static_cast<double>(gen() >> 11) * 0x1p-52 - 1.0;
  return y;
}

// A random walk of mt_uniform steps.
inline std::vector<double> mt_walk(std::size_t n, std::uint64_t seed) {
  std::vector<double> y = mt_uniform(n, seed);
  for (std::size_t i = 1; i < n; ++i) y[i] += y[i - 1];
  return y;
}

// Standard normal values drawn from mt19937_64. The transformation is the standard
// library's own, so the values may differ between libraries: for tests of properties
// or of two routes agreeing, never for fixed expected values.
inline std::vector<double> normal_noise(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  std::vector<double> y(n);
  for (double& v : y) v = normal(rng);
  return y;
}

inline std::vector<double> scaled(std::vector<double> v, double factor, double offset = 0.0) {
  for (double& x : v) x = x * factor + offset;
  return v;
}

// A noisy, mildly nonlinear first-order autoregression of 40 values rounded to three
// decimals, shared by the regression-based tsfeatures tests.
inline constexpr std::array<double, 40> kArSeries = {
    0.094, 0.623, 0.432,  0.173,  -0.725, -0.946, 0.26,   0.729,  1.772,  1.195,  1.317,  1.121,  -0.758, 0.101,
    0.627, 1.16,  -0.776, -2.509, -2.109, -1.47,  -0.637, -0.715, -0.205, -0.885, -0.516, -0.173, -0.867, 0.901,
    1.389, 2.137, 0.39,   -0.294, -0.687, -0.813, -0.155, 0.064,  -0.371, -1.382, -1.46,  0.279};

}  // namespace tessaly
