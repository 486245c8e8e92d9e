#include "catch22/in_automutualinfostats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpers/autocorrelation.h"
#include "helpers/numeric.h"

namespace tessaly {

namespace {

constexpr std::uint64_t kMaxLag = 40;
constexpr std::size_t kBlock = 8;

double first_minimum_of_ami(const Series& y) {
  const std::size_t n = y.given().size();
  if (!all_finite(y.given()) || n < 2) return kNaN;
  const std::span<const double> w = y.values();

  const std::uint64_t half = to_unsigned_saturating(std::ceil(static_cast<double>(n) * 0.5));
  const std::size_t lags = static_cast<std::size_t>(std::min(kMaxLag, half));
  // The first interior minimum only reads the sequence up to one past it, so the
  // lags are computed a block at a time until it is found.
  const LaggedCorrelations correlations(w);
  std::vector<double> ami(lags);
  std::size_t done = 0;
  while (done < lags) {
    const std::size_t count = std::min(kBlock, lags - done);
    correlations.evaluate(done + 1, std::span<double>(ami).subspan(done, count));
    for (std::size_t k = done; k < done + count; ++k) {
      const double r = ami[k];
      ami[k] = -0.5 * std::log(1.0 - r * r);
    }
    done += count;
    const std::size_t at = first_interior_minimum(std::span<const double>(ami).first(done), done);
    if (at < done) return static_cast<double>(at);
  }
  return static_cast<double>(lags);
}

}  // namespace

void in_automutualinfostats_40_gaussian_fmmi(const Series& y, std::span<double> out) {
  out[0] = first_minimum_of_ami(y);
}

}  // namespace tessaly
