/*
 * Builds the pacf feature group: sums of squared partial autocorrelations over five lags for the
 * series, its first differences and its second differences, plus the value at the seasonal lag.
 * pacf_group computes all four in one pass. pacf_features writes them to fixed slots, and
 * pacf_feature_pairs names them. seas_pacf is left out unless freq >= 2 and the series is
 * non-empty and finite.
 */
#include "tsfeatures/pacf_features.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "helpers/numeric.h"
#include "helpers/stats.h"
#include "tsfeatures/pacf.h"

namespace tessaly {

namespace {

constexpr std::size_t kSumLags = 5;

// r[1]^2 + ... + r[5]^2 of a pacf result, NaN for the routine's error.
double sum_sq5(const Expected<std::vector<double>>& r) {
  if (!r) return kNaN;
  const std::vector<double>& v = *r;
  double s = -0.0;
  for (std::size_t k = 1; k <= kSumLags && k < v.size(); ++k) s += v[k] * v[k];
  return s;
}

double diff_pacf5(std::span<const double> d) {
  // pacf needs floor(n/2) >= 5, that is n >= 10. So a difference series with 6 to 9 values gets
  // the pacf error, which sum_sq5 turns into NaN.
  if (d.size() < 6) return kNaN;
  return sum_sq5(pacf(d, kSumLags));
}

struct PacfGroup {
  double x_pacf5 = kNaN;
  double diff1x_pacf5 = kNaN;
  double diff2x_pacf5 = kNaN;
  bool has_seas = false;  // seas_pacf is defined
  double seas_pacf = kNaN;
};

PacfGroup pacf_group(std::span<const double> y, std::optional<std::uint64_t> freq) {
  const std::uint64_t s = freq.value_or(1);
  // This asks for enough lags for both the five-lag sum and lag s. Freq 12 asks for 12 lags, while
  // freq 4 or no freq asks for 5.
  const std::size_t lags = s >= 6 ? static_cast<std::size_t>(s) : kSumLags;
  const std::size_t n = y.size();

  PacfGroup out;
  if (n == 0 || !all_finite(y)) return out;

  // x_pacf5 and seas_pacf read the same L-lag result; compute it once, and only
  // when one of them needs it.
  const bool want_seas = s > 1 && s < n;
  const Expected<std::vector<double>> series_pacf =
      (n >= 6 || want_seas) ? pacf(y, lags) : Expected<std::vector<double>>(Error{kPacfTooManyLags});

  out.x_pacf5 = n < 6 ? kNaN : sum_sq5(series_pacf);
  // Each differencing drops one value. So n = 7 leaves 6 first differences, and n = 8 leaves 6
  // second differences.
  if (n > 6) {
    const std::vector<double> d1 = first_differences(y);
    out.diff1x_pacf5 = diff_pacf5(d1);
    if (n > 7) out.diff2x_pacf5 = diff_pacf5(first_differences(d1));
  }

  if (s > 1) {
    out.has_seas = true;
    // lags >= s whenever s >= 2, so entry s exists.
    if (want_seas && series_pacf) out.seas_pacf = (*series_pacf)[static_cast<std::size_t>(s)];
  }
  return out;
}

}  // namespace

void pacf_features(std::span<const double> y, const FrequencyParams& p, std::span<double> out) {
  const PacfGroup g = pacf_group(y, p.freq);
  out[0] = g.x_pacf5;
  out[1] = g.diff1x_pacf5;
  out[2] = g.diff2x_pacf5;
  out[3] = g.seas_pacf;
}

std::vector<std::pair<std::string, double>> pacf_feature_pairs(std::span<const double> y, const FrequencyParams& p) {
  const PacfGroup g = pacf_group(y, p.freq);
  std::vector<std::pair<std::string, double>> out = {
      {"x_pacf5", g.x_pacf5}, {"diff1x_pacf5", g.diff1x_pacf5}, {"diff2x_pacf5", g.diff2x_pacf5}};
  if (g.has_seas) out.emplace_back("seas_pacf", g.seas_pacf);
  return out;
}

}  // namespace tessaly
