/*
 * Detrended fluctuation measure: the cumulative sum of the series is cut into windows of each
 * log-spaced size, and a quadratic is fitted to every window by least squares. The log of each
 * root mean square residual is paired with the log of its window size. The best two-line split of
 * these points picks where the second segment starts, and a bisquare robust line through that
 * segment gives the slope's standard error as the result.
 */
#include "catchamouse16/sc_fluctanal.h"

#include <cmath>
#include <optional>
#include <vector>

#include "helpers/fluctuation.h"
#include "helpers/gsl.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {
namespace dfa_detail {

double quadratic_fluctuation(std::span<const double> profile, std::uint64_t tau) {
  if (tau == 0) return kNaN;
  const std::size_t len = static_cast<std::size_t>(tau);
  // Only whole windows are used; a tail shorter than tau is skipped, and a tau longer than the
  // profile gives q = 0 and a 0 / 0 NaN result.
  const std::size_t q = profile.size() / len;

  // The power sums of x = 1 ... tau are the same for every window: formed once.
  double s0 = -0.0, s1 = -0.0, s2 = -0.0, s3 = -0.0, s4 = -0.0;
  for (std::size_t k = 1; k <= len; ++k) {
    const double x = static_cast<double>(k);
    const double x2 = x * x;
    const double x3 = x2 * x;
    const double x4 = x3 * x;
    s0 += 1.0;
    s1 += x;
    s2 += x2;
    s3 += x3;
    s4 += x4;
  }
  // Elimination steps that depend only on the power sums.
  const double m1 = s1 / s0;
  const double m2 = s2 / s0;
  const double a22 = s2 - s1 * m1;
  const double a23 = s3 - s1 * m2;
  const double a32 = s3 - s2 * m1;
  const double a33 = s4 - s2 * m2;
  const double r = a23 / a22;

  double sse = -0.0;
  for (std::size_t j = 0; j < q; ++j) {
    const std::span<const double> win = profile.subspan(j * len, len);
    double t0 = -0.0, t1 = -0.0, t2 = -0.0;
    for (std::size_t k = 0; k < len; ++k) {
      const double x = static_cast<double>(k + 1);
      const double p = win[k];
      t0 += 1.0 * p;
      t1 += x * p;
      t2 += (x * x) * p;
    }
    // Per window only the right-hand sides t0, t1 and t2 change. p0, e2 and e3 apply the same
    // elimination to them, and back substitution then gives c2, c1 and c0.
    const double p0 = t0 / s0;
    const double e2 = t1 - s1 * p0;
    const double e3 = t2 - s2 * p0;
    const double q1 = e2 / a22;
    const double c2 = (e3 - a32 * q1) / (a33 - a32 * r);
    const double c1 = q1 - r * c2;
    const double c0 = p0 - m1 * c1 - m2 * c2;
    for (std::size_t k = 0; k < len; ++k) {
      const double x = static_cast<double>(k + 1);
      const double d = win[k] - (x * c1 + c2 * x * x + c0);
      sse += d * d;
    }
  }
  return std::sqrt(sse / static_cast<double>(q * len));
}

double robust_slope_stderr(std::span<const double> x, std::span<const double> y) {
  const std::size_t w = x.size();
  const GslVector xv = make_gsl_vector(w);
  const GslVector yv = make_gsl_vector(w);
  const GslVector coef = make_gsl_vector(2);
  const GslMatrix design = make_gsl_matrix(w, 2);
  const GslMatrix cov = make_gsl_matrix(2, 2);
  if (!xv || !yv || !coef || !design || !cov) return kNaN;
  for (std::size_t i = 0; i < w; ++i) {
    gsl_vector_set(xv.get(), i, x[i]);
    gsl_vector_set(yv.get(), i, y[i]);
  }
  for (std::size_t i = 0; i < w; ++i) {
    gsl_matrix_set(design.get(), i, 0, 1.0);
    gsl_matrix_set(design.get(), i, 1, gsl_vector_get(xv.get(), i));
  }
  const GslRobust work = make_gsl_robust(gsl_multifit_robust_bisquare, w, 2);
  if (!work) return kNaN;
  const int status = gsl_multifit_robust(design.get(), yv.get(), coef.get(), cov.get(), work.get());
  if (status != 0) return kNaN;
  // Column 1 of the design holds x, so covariance entry (1, 1) is the variance of the slope.
  return std::sqrt(gsl_matrix_get(cov.get(), 1, 1));
}

}  // namespace dfa_detail

namespace {

double second_segment_slope_stderr(const Series& y) {
  if (has_nan(y.given())) return kNaN;
  const std::vector<std::uint64_t> sizes = fluctuation_window_sizes(y.given().size());
  const std::size_t v = sizes.size();
  // Too few window sizes for a two-segment split give 0.0, not NaN.
  if (v < kMinWindowSizes) return 0.0;

  const std::vector<double> profile = cumulative_sum(y.values());
  std::vector<double> a(v);
  std::vector<double> b(v);
  for (std::size_t i = 0; i < v; ++i) {
    a[i] = std::log(static_cast<double>(sizes[i]));
    b[i] = std::log(dfa_detail::quadratic_fluctuation(profile, sizes[i]));  // F = 0 gives -inf
  }

  // The second segment starts one before the split point; a NaN split error starts
  // it at index 6.
  const std::optional<std::size_t> split = best_two_segment_split(a, b);
  // E.g. a split at 9 fits the robust line through points 8 onward.
  const std::size_t e = split ? *split - 1 : 6;
  return dfa_detail::robust_slope_stderr(std::span<const double>(a).subspan(e), std::span<const double>(b).subspan(e));
}

}  // namespace

void sc_fluctanal_2_dfa_50_2_logi_r2_se2(const Series& y, std::span<double> out) {
  out[0] = second_segment_slope_stderr(y);
}

}  // namespace tessaly
