// Series kinds for the hctsa correlation tests: smooth and rough noise, and the
// tie-heavy series (small integers, repeats, constant stretches, signed zeros) on
// which lag and crossing searches usually go wrong.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tessaly::testing_series {

// Uniform values in [-0.5, 0.5) from a 64-bit LCG.
inline std::vector<double> lcg_noise(std::size_t n, std::uint64_t seed) {
  std::vector<double> out(n);
  std::uint64_t x = seed;
  for (double& v : out) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    v = static_cast<double>(x >> 11) * 0x1p-53 - 0.5;
  }
  return out;
}

// Running sum of lcg_noise: slowly decaying autocorrelation.
inline std::vector<double> lcg_walk(std::size_t n, std::uint64_t seed) {
  std::vector<double> out = lcg_noise(n, seed);
  double s = -0.0;
  for (double& v : out) v = s += v;
  return out;
}

// Integers in -2 ... 2 with runs of equal values and a few signed zeros.
inline std::vector<double> tie_heavy(std::size_t n, std::uint64_t seed) {
  std::vector<double> out = lcg_noise(n, seed);
  double previous = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double u = out[i] + 0.5;
    if (u < 0.3 && i > 0)
      out[i] = previous;  // constant stretches
    else
      out[i] = std::floor(u * 5.0) - 2.0;
    if (out[i] == 0.0 && i % 3 == 0) out[i] = -0.0;
    previous = out[i];
  }
  return out;
}

struct NamedSeries {
  std::string why;
  std::vector<double> y;
};

// Every kind at short and long lengths, plus the degenerate series.
inline std::vector<NamedSeries> correlation_cases() {
  std::vector<NamedSeries> cases = {
      {"empty", {}},
      {"one value", {3.0}},
      {"two values", {1.0, -1.0}},
      {"ramp 1..5", {1, 2, 3, 4, 5}},
      {"constant", std::vector<double>(60, 2.0)},
      {"holds NaN", {1.0, 2.0, NAN, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}},
      {"holds infinity", {1.0, 2.0, INFINITY, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}},
  };
  for (const std::size_t n : {7u, 9u, 52u, 53u, 100u, 1000u}) {
    cases.push_back({"noise " + std::to_string(n), lcg_noise(n, n)});
    cases.push_back({"walk " + std::to_string(n), lcg_walk(n, n + 1)});
    cases.push_back({"ties " + std::to_string(n), tie_heavy(n, n + 2)});
  }
  return cases;
}

// Equal bits, any NaN matching any NaN.
inline bool same_bits(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace tessaly::testing_series
