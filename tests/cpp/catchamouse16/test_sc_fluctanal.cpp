// Quadratic-detrended fluctuation analysis with the robust second-segment fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gsl/gsl_multifit.h>

#include "catchamouse16/sc_fluctanal.h"
#include "helpers/fluctuation.h"
#include "helpers/gsl.h"
#include "support/feature.h"
#include "support/series.h"

namespace tessaly {
namespace {

namespace d = dfa_detail;

// Handle to the catchamouse16 feature looked up by this name; the tests call it as f(series,
// normalize).
const Feature sc_fluctanal_2_dfa_50_2_logi_r2_se2 = catchamouse16_feature("SC_FluctAnal_2_DFA_50_2_Logi_R2_SE2");

// Fixture whose SetUp calls init_gsl before every test below.
class ScFluctAnalDfa2 : public ::testing::Test {
 protected:
  void SetUp() override { init_gsl(); }
};

// Residual sum of squares of per-window quadratics, fitted by GSL's linear least
// squares (an independent solver).
double fluctuation_reference(const std::vector<double>& profile, std::size_t tau) {
  // q counts whole windows only, so the profile.size() % tau trailing values are never fitted;
  // with tau = 50 and 203 values, q = 4 and 3 values are left out.
  const std::size_t q = profile.size() / tau;
  // Each GSL object is held with its matching free function as deleter, so all five are released
  // when the function returns.
  std::unique_ptr<gsl_matrix, void (*)(gsl_matrix*)> x(gsl_matrix_alloc(tau, 3), gsl_matrix_free);
  std::unique_ptr<gsl_matrix, void (*)(gsl_matrix*)> cov(gsl_matrix_alloc(3, 3), gsl_matrix_free);
  std::unique_ptr<gsl_vector, void (*)(gsl_vector*)> yv(gsl_vector_alloc(tau), gsl_vector_free);
  std::unique_ptr<gsl_vector, void (*)(gsl_vector*)> c(gsl_vector_alloc(3), gsl_vector_free);
  std::unique_ptr<gsl_multifit_linear_workspace, void (*)(gsl_multifit_linear_workspace*)> work(
      gsl_multifit_linear_alloc(tau, 3), gsl_multifit_linear_free);
  // The design matrix is the same for every window: rows (1, x, x*x) for x = 1..tau, e.g. (1, 5,
  // 25) as the last row when tau = 5, so it is filled once.
  for (std::size_t k = 0; k < tau; ++k) {
    const double xk = static_cast<double>(k + 1);
    gsl_matrix_set(x.get(), k, 0, 1.0);
    gsl_matrix_set(x.get(), k, 1, xk);
    gsl_matrix_set(x.get(), k, 2, xk * xk);
  }
  double total = 0.0;
  for (std::size_t j = 0; j < q; ++j) {
    for (std::size_t k = 0; k < tau; ++k) gsl_vector_set(yv.get(), k, profile[j * tau + k]);
    double chisq = 0.0;
    // chisq comes back as this window's residual sum of squares; a non-zero status means GSL
    // rejected the fit.
    EXPECT_EQ(gsl_multifit_linear(x.get(), yv.get(), c.get(), cov.get(), &chisq, work.get()), 0);
    total += chisq;
  }
  // Root mean square residual over the q * tau fitted points.
  return std::sqrt(total / static_cast<double>(q * tau));
}

// The elimination written out per window, power sums and all, as a literal
// reference for the version that forms the window-independent terms once per size.
double fluctuation_literal(const std::vector<double>& profile, std::size_t tau) {
  const std::size_t q = profile.size() / tau;
  // Starting from -0.0 leaves the first added term unchanged bit for bit, so the sum equals one
  // begun at its first term.
  double sse = -0.0;
  for (std::size_t j = 0; j < q; ++j) {
    // S[p] sums x^p for p = 0..4 and T[p] sums x^p * P for p = 0..2, which gives the normal
    // equations of the quadratic fit; with tau = 3, S = {3, 6, 14, 36, 98}.
    double S[5] = {-0.0, -0.0, -0.0, -0.0, -0.0};
    double T[3] = {-0.0, -0.0, -0.0};
    for (std::size_t k = 0; k < tau; ++k) {
      const double x = static_cast<double>(k + 1);
      const double P = profile[j * tau + k];
      double xp = 1.0;
      for (int p = 0; p <= 4; ++p) {
        S[p] += xp;
        if (p <= 2) T[p] += xp * P;
        // Powers step 1, x, x*x, x*x*x, and so on; after p = 0 the power is set to x directly.
        xp = p == 0 ? x : xp * x;
      }
    }
    // The first normal equation divided by S[0] gives c0 = p0 - m1*c1 - m2*c2; substituting it
    // removes c0 from rows two and three. With tau = 3, m1 = 2 and a22 = 14 - 6*2 = 2.
    const double m1 = S[1] / S[0], m2 = S[2] / S[0], p0 = T[0] / S[0];
    const double a22 = S[2] - S[1] * m1, a23 = S[3] - S[1] * m2, t2 = T[1] - S[1] * p0;
    const double a32 = S[3] - S[2] * m1, a33 = S[4] - S[2] * m2, t3 = T[2] - S[2] * p0;
    // Row two gives c1 = q1 - r*c2; putting that into row three leaves one equation in c2, solved
    // on the next line.
    const double q1 = t2 / a22, r = a23 / a22;
    const double c2 = (t3 - a32 * q1) / (a33 - a32 * r);
    const double c1 = q1 - r * c2;
    const double c0 = p0 - m1 * c1 - m2 * c2;
    for (std::size_t k = 0; k < tau; ++k) {
      const double x = static_cast<double>(k + 1);
      // The terms are summed in this order; another order can change the last bits, and the
      // bitwise test would catch that.
      const double res = profile[j * tau + k] - (x * c1 + c2 * x * x + c0);
      sse += res * res;
    }
  }
  return std::sqrt(sse / static_cast<double>(q * tau));
}

// Requires the same bits, not just closeness, for every window size used at three lengths.
TEST_F(ScFluctAnalDfa2, QuadraticFluctuationMatchesLiteralElimination) {
  for (std::size_t n : {32u, 257u, 5000u}) {
    std::vector<double> profile = lcg_symmetric(n, n + 11);
    // Running sum turns the series into its profile.
    for (std::size_t i = 1; i < profile.size(); ++i) profile[i] += profile[i - 1];
    for (std::uint64_t tau : fluctuation_window_sizes(n)) {
      SCOPED_TRACE(tau);
      const double got = d::quadratic_fluctuation(profile, tau);
      const double want = fluctuation_literal(profile, tau);
      // memcmp compares raw bytes, so even -0.0 against 0.0 would fail here.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " vs " << want;
    }
  }
}

// Checks the elimination against GSL's solver within a relative 1e-9.
TEST_F(ScFluctAnalDfa2, QuadraticFluctuationMatchesLeastSquares) {
  std::vector<double> profile = lcg_symmetric(203, 5);
  for (std::size_t i = 1; i < profile.size(); ++i) profile[i] += profile[i - 1];
  // 101 gives only two windows of 203 values with one left over, and 5 gives 40 windows.
  for (std::size_t tau : {5u, 7u, 16u, 50u, 101u}) {
    SCOPED_TRACE(tau);
    const double want = fluctuation_reference(profile, tau);
    EXPECT_NEAR(d::quadratic_fluctuation(profile, tau), want, 1e-9 * want);
  }
  // A profile that is a quadratic within every window leaves no fluctuation, and
  // the 3 values past the last whole window of 5 are ignored.
  std::vector<double> piecewise;
  // Window j holds j + 0.5k - 0.25jk^2 for k = 1..5, a quadratic in k whose coefficients change
  // with j; 8 windows fill 40 values, and 43 / 5 still gives 8 windows.
  for (int j = 0; j < 8; ++j)
    for (int k = 1; k <= 5; ++k) piecewise.push_back(j + 0.5 * k - 0.25 * j * k * k);
  piecewise.insert(piecewise.end(), {1e6, -1e6, 1e6});
  EXPECT_NEAR(d::quadratic_fluctuation(piecewise, 5), 0.0, 1e-9);
}

// Fits that cannot be allocated must return NaN.
TEST_F(ScFluctAnalDfa2, RobustFitFailuresGiveNan) {
  // Fewer observations than coefficients, and no observations at all: GSL refuses
  // the allocation, which must come back as NaN rather than abort.
  const std::vector<double> one = {1.0};
  EXPECT_TRUE(std::isnan(d::robust_slope_stderr(one, one)));
  EXPECT_TRUE(std::isnan(d::robust_slope_stderr({}, {})));
  // A noisy line gives a small positive standard error.
  std::vector<double> x(10), y(10);
  // x runs over log 5 .. log 14 and y is 0.7 x plus noise scaled by 0.01.
  const std::vector<double> eps = lcg_symmetric(10, 2);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = std::log(5.0 + static_cast<double>(i));
    y[i] = 0.7 * x[i] + 0.01 * eps[i];
  }
  const double se = d::robust_slope_stderr(x, y);
  EXPECT_GT(se, 0.0);
  EXPECT_LT(se, 0.1);
}

// Empty, one-value and 31-value series give exactly 0, a NaN gives NaN, and ordinary lengths give
// a finite positive value, with and without normalization.
TEST_F(ScFluctAnalDfa2, FeatureValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (bool normalize : {false, true}) {
    SCOPED_TRACE(normalize);
    EXPECT_EQ(sc_fluctanal_2_dfa_50_2_logi_r2_se2(std::vector<double>{}, normalize), 0.0);
    EXPECT_EQ(sc_fluctanal_2_dfa_50_2_logi_r2_se2(std::vector<double>{3.0}, normalize), 0.0);
    EXPECT_EQ(sc_fluctanal_2_dfa_50_2_logi_r2_se2(lcg_symmetric(31, 1), normalize), 0.0);
    std::vector<double> with_nan = lcg_symmetric(200, 1);
    with_nan[100] = nan;
    EXPECT_TRUE(std::isnan(sc_fluctanal_2_dfa_50_2_logi_r2_se2(with_nan, normalize)));
    for (std::size_t n : {32u, 100u, 1000u}) {
      const double v = sc_fluctanal_2_dfa_50_2_logi_r2_se2(lcg_symmetric(n, n), normalize);
      EXPECT_TRUE(std::isfinite(v) && v > 0.0) << n << " " << v;
    }
  }
  // n = 32: the second segment is a[5 ... 11], 7 points.
  std::vector<double> y32 = lcg_symmetric(32, 32);
  std::vector<double> profile(y32);
  for (std::size_t i = 1; i < profile.size(); ++i) profile[i] += profile[i - 1];
  std::vector<double> a, b;
  for (std::uint64_t tau : fluctuation_window_sizes(32)) {
    a.push_back(std::log(static_cast<double>(tau)));
    b.push_back(std::log(d::quadratic_fluctuation(profile, tau)));
  }
  // Exact equality: the feature must equal the robust fit of log F against log tau over points
  // from index 5 on.
  EXPECT_EQ(sc_fluctanal_2_dfa_50_2_logi_r2_se2(y32, false),
            d::robust_slope_stderr(std::span<const double>(a).subspan(5), std::span<const double>(b).subspan(5)));
  // Scaling the series shifts every log-fluctuation by the same amount; the slope's
  // standard error barely moves.
  std::vector<double> scaled = lcg_symmetric(500, 4);
  // Multiplying by 1e6 multiplies every window residual and so F by 1e6, adding log 1e6 to each
  // log F; the slope and its error change only by rounding.
  const double base = sc_fluctanal_2_dfa_50_2_logi_r2_se2(scaled, false);
  for (double& x : scaled) x *= 1e6;
  EXPECT_NEAR(sc_fluctanal_2_dfa_50_2_logi_r2_se2(scaled, false), base, 1e-6 * base);
  // Under normalization the z-score removes the 1e6 factor, so the scaled and unscaled series
  // should agree.
  const double z = sc_fluctanal_2_dfa_50_2_logi_r2_se2(lcg_symmetric(500, 4), true);
  EXPECT_NEAR(sc_fluctanal_2_dfa_50_2_logi_r2_se2(scaled, true), z, 1e-6 * z);
}

// Only requires that these calls return; the values are ignored.
TEST_F(ScFluctAnalDfa2, DegenerateSeriesNeverCrash) {
  const double inf = std::numeric_limits<double>::infinity();
  // Constant under normalize z-scores to NaN throughout.
  EXPECT_TRUE(std::isnan(sc_fluctanal_2_dfa_50_2_logi_r2_se2(std::vector<double>(64, 2.0), true)));
  std::vector<std::vector<double>> odd = {std::vector<double>(64, 2.0), std::vector<double>(64, 0.0)};
  std::vector<double> huge = lcg_symmetric(300, 8);
  // Values near 1e306 push squares and sums toward overflow.
  for (double& x : huge) x *= 1e306;
  odd.push_back(huge);
  std::vector<double> with_inf = lcg_symmetric(100, 8);
  with_inf[50] = inf;
  odd.push_back(with_inf);
  std::vector<double> linear(120);
  // The profile of 0, 1, 2, ... is i(i+1)/2, a quadratic, so every window fits almost exactly and
  // log F goes toward minus infinity.
  for (std::size_t i = 0; i < linear.size(); ++i) linear[i] = static_cast<double>(i);  // F ~ 0
  odd.push_back(linear);
  for (const auto& y : odd)
    for (bool normalize : {false, true}) (void)sc_fluctanal_2_dfa_50_2_logi_r2_se2(y, normalize);
}

}  // namespace
}  // namespace tessaly
