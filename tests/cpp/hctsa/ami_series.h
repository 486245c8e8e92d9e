// Test series for the automutual-information estimators: deterministic noise and
// walks, and the tie-heavy kinds where neighbour searches go wrong.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly::ami_test {

// Uniform values in [-0.5, 0.5) from a 64-bit linear congruential generator.
inline std::vector<double> noise(std::size_t n, std::uint64_t seed) {
  // The generator state advances once per value; its top 53 bits times 2^-53 land in [0, 1), and
  // subtracting 0.5 gives [-0.5, 0.5).
  std::vector<double> out(n);
  std::uint64_t s = seed;
  for (double& v : out) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    v = static_cast<double>(s >> 11) * 0x1p-53 - 0.5;
  }
  return out;
}

// Running sum of noise; starting at -0.0 makes the first value equal the first noise value bit for
// bit.
inline std::vector<double> walk(std::size_t n, std::uint64_t seed) {
  std::vector<double> out = noise(n, seed);
  double s = -0.0;
  for (double& v : out) v = s += v;
  return out;
}

struct Named {
  std::string name;
  std::vector<double> y;
};

// Random and tie-heavy series of length n (n >= 1).
inline std::vector<Named> kinds(std::size_t n, std::uint64_t seed) {
  // The walk uses seed + 1, so it is not the running sum of u.
  const std::vector<double> u = noise(n, seed);
  const std::vector<double> w = walk(n, seed + 1);
  std::vector<Named> out;
  out.push_back({"noise", u});
  out.push_back({"walk", w});
  // Each push_back copies v, so rewriting v for the next kind leaves earlier entries unchanged;
  // every loop writes all n slots.
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = std::round(w[i] * 4.0);
  out.push_back({"integer walk", v});
  // u * 4 lies in [-2, 2), so floor gives only -2, -1, 0, 1.
  for (std::size_t i = 0; i < n; ++i) v[i] = std::floor(u[i] * 4.0);
  out.push_back({"four values", v});
  for (std::size_t i = 0; i < n; ++i) v[i] = u[i] < 0 ? -1.0 : 2.0;
  out.push_back({"two values", v});
  // Each value held for 1 to 6 steps.
  for (std::size_t i = 0; i < n;) {
    // (u + 0.5) * 6 lies in [0, 6), so runs last 1 to 6 steps, and each step holds w at the run's
    // start.
    const std::size_t run = 1 + static_cast<std::size_t>((u[i] + 0.5) * 6.0);
    for (std::size_t j = 0; j < run && i < n; ++j, ++i) v[i] = w[i - j];
  }
  out.push_back({"constant stretches", v});
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i % 5);
  out.push_back({"period 5", v});
  // The pattern repeats -0.0, +0.0, then a noise value.
  for (std::size_t i = 0; i < n; ++i) v[i] = i % 3 == 0 ? -0.0 : (i % 3 == 1 ? 0.0 : u[i]);
  out.push_back({"signed zeros", v});
  // Differences that overflow to infinity.
  for (std::size_t i = 0; i < n; ++i) v[i] = u[i] < -0.2 ? -1.5e308 : (u[i] > 0.2 ? 1.5e308 : u[i]);
  out.push_back({"huge magnitudes", v});
  // round(u * 8) is an integer from -4 to 4, so the values are integer multiples of one subnormal
  // step.
  for (std::size_t i = 0; i < n; ++i) v[i] = std::round(u[i] * 8.0) * 4.9406564584124654e-324;
  out.push_back({"subnormal steps", v});
  out.push_back({"constant", std::vector<double>(n, 3.25)});
  return out;
}

// Yearly river flow, 100 values (integer-valued, with repeats).
inline const std::vector<double> kRiver = {
    1120, 1160, 963,  1210, 1160, 1160, 813,  1230, 1370, 1140, 995,  935,  1110, 994, 1020, 960,  1180,
    799,  958,  1140, 1100, 1210, 1150, 1250, 1260, 1220, 1030, 1100, 774,  840,  874, 694,  940,  833,
    701,  916,  692,  1020, 1050, 969,  831,  726,  456,  824,  702,  1120, 1100, 832, 764,  821,  768,
    845,  864,  862,  698,  845,  744,  796,  1040, 759,  781,  865,  845,  944,  984, 897,  822,  1010,
    771,  676,  649,  846,  812,  742,  801,  1040, 860,  874,  848,  890,  744,  749, 838,  1050, 918,
    986,  797,  923,  975,  815,  1020, 906,  901,  1170, 912,  746,  919,  718,  714, 740,
};

}  // namespace tessaly::ami_test
