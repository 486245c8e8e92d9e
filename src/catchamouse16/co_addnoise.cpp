#include "catchamouse16/co_addnoise.h"

#include <gsl/gsl_randist.h>

#include <cstddef>
#include <vector>

#include "helpers/gsl.h"
#include "helpers/histogram_ami.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

constexpr unsigned long kSeed = 0;
constexpr double kNoiseSigma = 1.0;
constexpr double kLevelFrom = 0.0;
constexpr double kLevelTo = 3.0;
constexpr std::size_t kLevelCount = 50;
constexpr double kTargetLevel = 1.0;
constexpr std::uint64_t kBins = 10;
constexpr std::uint64_t kLag = 1;

double ami_with_noise(const Series& y) {
  if (has_nan(y.given())) return kNaN;
  const std::span<const double> w = y.values();

  // No gsl_rng_env_setup: it reads GSL_RNG_TYPE/GSL_RNG_SEED from the environment
  // (aborting on an unknown type name), while the type and seed below are explicit,
  // so the draws would not depend on it anyway.
  const GslRng rng = make_gsl_rng(gsl_rng_mt19937);
  if (!rng) return kNaN;
  gsl_rng_set(rng.get(), kSeed);

  // First level at or above 1: the 18th of 50 accumulated steps of 3/49.
  const std::vector<double> levels = linspace(kLevelFrom, kLevelTo, kLevelCount);
  double level = kNaN;
  for (double l : levels) {
    if (l >= kTargetLevel) {
      level = l;
      break;
    }
  }

  std::vector<double> q(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double e = gsl_ran_gaussian_ziggurat(rng.get(), kNoiseSigma);
    q[i] = level * e + w[i];
  }
  if (!all_finite(q)) return kNaN;
  return histogram_ami_even(q, kBins, kLag);
}

}  // namespace

void co_addnoise_1_even_10_ami_at_10(const Series& y, std::span<double> out) { out[0] = ami_with_noise(y); }

}  // namespace tessaly
