#include "helpers/splinefit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "helpers/lanes.h"

namespace tessaly {

namespace {

constexpr int kOrder = 4;  // cubic: four coefficients per polynomial
constexpr int kPieces = 2;
constexpr int kWeights = kPieces + kOrder - 1;  // five free parameters
constexpr int kRows = 32;                       // 8 blocks of 4 rows

using Row = std::array<double, kOrder>;

// Truncating real-to-int32 conversion that saturates (NaN gives 0).
std::int32_t to_int32_saturating(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

std::int32_t saturate_int32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

double horner(const Row& p, double u) {
  double v = p[0];
  v = v * u + p[1];
  v = v * u + p[2];
  v = v * u + p[3];
  return v;
}

// Local basis polynomials of both pieces, built by the recursive construction on
// the periodically extended spacings h1, h0, h1, h0, ...
std::array<std::array<Row, kOrder>, kPieces> local_basis(std::int32_t h0, std::int32_t h1) {
  const std::array<std::int32_t, 8> ext = {h1, h0, h1, h0, h1, h0, h1, h0};

  std::array<Row, kRows> c{};
  std::array<double, kRows> hr{};
  for (int r = 0; r < kRows; ++r) {
    if (r % 4 == 0) c[r][0] = 1.0;
    hr[r] = static_cast<double>(ext[std::min(r % 4 + r / 4, 7)]);
  }

  std::array<double, kRows> q{};
  for (int k = 1; k < kOrder; ++k) {
    for (int j = 0; j < k; ++j)
      for (int r = 0; r < kRows; ++r) c[r][j] = hr[r] / static_cast<double>(k - j) * c[r][j];

    for (int r = 0; r < kRows; ++r) {
      double s = -0.0;
      for (int j = 0; j < kOrder; ++j) s += c[r][j];
      q[r] = s;
    }
    for (int r = 0; r < kRows; ++r)
      if (r % 4 != 0) q[r] += q[r - 1];

    for (int r = 0; r < kRows; ++r) c[r][k] = r % 4 == 0 ? 0.0 : q[r - 1];

    for (int j = 0; j <= k; ++j)
      for (int r = 0; r < kRows; ++r) c[r][j] /= q[4 * (r / 4) + 3];

    for (int r = 0; r + 3 < kRows; ++r)
      for (int j = 0; j <= k; ++j) c[r][j] -= c[r + 3][j];

    for (int r = 0; r < kRows; r += 4) c[r][k] = 0.0;
  }

  std::array<double, kRows> s{};
  s.fill(1.0);
  for (int k = 0; k < kOrder - 1; ++k) {
    for (int r = 0; r < kRows; ++r) {
      s[r] = s[r] / hr[r];
      c[r][2 - k] *= s[r];
    }
  }

  std::array<std::array<Row, kOrder>, kPieces> basis{};
  constexpr std::array<std::array<int, kOrder>, kPieces> rows = {{{3, 6, 9, 12}, {7, 10, 13, 16}}};
  for (int p = 0; p < kPieces; ++p)
    for (int l = 0; l < kOrder; ++l) basis[p][l] = c[rows[p][l]];
  return basis;
}

// The sums of the normal equations, paired two to a vector in the layout
// accumulate() fills; every entry starts from -0.0.
struct NormalSums {
  Lanes m00_01, m02_03, m11_12, m13_14, m22_23, m24_34, m33_44, g0_1, g2_3;
  double m04, g4;
};

// Adds the products of positions [begin, end) of piece P to the sums, position by
// position, each sum in increasing position as the direct loop adds it. The design
// row holds the piece's four basis values and one zero (column 4 on piece 0,
// column 0 on piece 1); its products with the zero are added too, as the direct
// loop adds them, so signed zeros and NaN come out the same. Each lane multiplies
// a[r] by a[col] (r <= col) in that operand order.
template <int P>
void accumulate(NormalSums& s, const std::array<Row, kOrder>& basis, std::span<const double> w, std::size_t begin,
                std::size_t end, double shift) {
  // Coefficient j of basis functions 0 and 1, and of 2 and 3, side by side.
  Lanes c01[kOrder], c23[kOrder];
  for (int j = 0; j < kOrder; ++j) {
    c01[j] = Lanes{basis[0][j], basis[1][j]};
    c23[j] = Lanes{basis[2][j], basis[3][j]};
  }
  const double zero = 0.0;  // the design matrix's zero entry
  for (std::size_t i = begin; i < end; ++i) {
    const Lanes u = both_lanes(static_cast<double>(i) - shift);
    // Horner's rule, lane by lane.
    const Lanes h01 = ((c01[0] * u + c01[1]) * u + c01[2]) * u + c01[3];
    const Lanes h23 = ((c23[0] * u + c23[1]) * u + c23[2]) * u + c23[3];
    double a0, a4;
    Lanes a01, a12, a23, a34;
    if constexpr (P == 0) {
      a0 = h01[0];
      a4 = zero;
      a01 = h01;
      a12 = Lanes{h01[1], h23[0]};
      a23 = h23;
      a34 = Lanes{h23[1], zero};
    } else {
      a0 = zero;
      a4 = h23[1];
      a01 = Lanes{zero, h01[0]};
      a12 = h01;
      a23 = Lanes{h01[1], h23[0]};
      a34 = h23;
    }
    const double a1 = a01[1], a2 = a23[0];
    const double wi = w[i];
    s.m00_01 += both_lanes(a0) * a01;
    s.m02_03 += both_lanes(a0) * a23;
    s.m04 += a0 * a4;
    s.m11_12 += both_lanes(a1) * a12;
    s.m13_14 += both_lanes(a1) * a34;
    s.m22_23 += both_lanes(a2) * a23;
    s.m24_34 += a23 * both_lanes(a4);
    s.m33_44 += a34 * a34;
    s.g0_1 += a01 * both_lanes(wi);
    s.g2_3 += a23 * both_lanes(wi);
    s.g4 += a4 * wi;
  }
}

// Horner's rule with `poly` at positions [begin, end) of one piece, two positions
// at a time.
void evaluate(const Row& poly, std::size_t begin, std::size_t end, double shift, double* out) {
  std::size_t i = begin;
  for (; i + 2 <= end; i += 2) {
    const Lanes u{static_cast<double>(i) - shift, static_cast<double>(i + 1) - shift};
    Lanes v = both_lanes(poly[0]);
    v = v * u + both_lanes(poly[1]);
    v = v * u + both_lanes(poly[2]);
    v = v * u + both_lanes(poly[3]);
    store_lanes(out + i, v);
  }
  for (; i < end; ++i) out[i] = horner(poly, static_cast<double>(i) - shift);
}

}  // namespace

std::vector<double> spline_fit(std::span<const double> w) {
  const std::size_t n = w.size();
  const double half = std::floor(static_cast<double>(n) * 0.5);
  const std::int32_t b1 = to_int32_saturating(half - 1.0);
  const std::int32_t h0 = b1;
  const std::int32_t h1 = saturate_int32(static_cast<std::int64_t>(n) - static_cast<std::int64_t>(half));

  const auto basis = local_basis(h0, h1);

  // Positions below b1 lie on piece 0, the rest on piece 1; the local coordinate is
  // i - p b1 formed in reals.
  const std::size_t split = std::min<std::size_t>(n, b1 > 0 ? static_cast<std::size_t>(b1) : 0);
  const double shift[kPieces] = {static_cast<double>(0) * static_cast<double>(b1), 1.0 * static_cast<double>(b1)};

  // Normal equations M = A'A, g = A'w, every entry summed over all positions in
  // increasing order, zero entries of the design matrix included. M is symmetric:
  // a[r] * a[col] and a[col] * a[r] are the same product added in the same order,
  // so the upper triangle is summed and mirrored afterwards.
  NormalSums sums;
  sums.m00_01 = sums.m02_03 = sums.m11_12 = sums.m13_14 = sums.m22_23 = sums.m24_34 = sums.m33_44 = sums.g0_1 =
      sums.g2_3 = both_lanes(-0.0);
  sums.m04 = sums.g4 = -0.0;
  accumulate<0>(sums, basis[0], w, 0, split, shift[0]);
  accumulate<1>(sums, basis[1], w, split, n, shift[1]);

  std::array<std::array<double, kWeights>, kWeights> m;
  std::array<double, kWeights> g;
  m[0] = {sums.m00_01[0], sums.m00_01[1], sums.m02_03[0], sums.m02_03[1], sums.m04};
  m[1][1] = sums.m11_12[0];
  m[1][2] = sums.m11_12[1];
  m[1][3] = sums.m13_14[0];
  m[1][4] = sums.m13_14[1];
  m[2][2] = sums.m22_23[0];
  m[2][3] = sums.m22_23[1];
  m[2][4] = sums.m24_34[0];
  m[3][3] = sums.m33_44[0];
  m[3][4] = sums.m24_34[1];
  m[4][4] = sums.m33_44[1];
  g = {sums.g0_1[0], sums.g0_1[1], sums.g2_3[0], sums.g2_3[1], sums.g4};
  for (int r = 1; r < kWeights; ++r)
    for (int col = 0; col < r; ++col) m[r][col] = m[col][r];

  // Gaussian elimination without pivoting, then back substitution.
  for (int i = 0; i < kWeights; ++i) {
    for (int j = i + 1; j < kWeights; ++j) {
      const double f = m[j][i] / m[i][i];
      g[j] = g[j] - f * g[i];
      for (int col = i; col < kWeights; ++col) m[j][col] = m[j][col] - f * m[i][col];
    }
  }
  std::array<double, kWeights> x{};
  for (int i = kWeights - 1; i >= 0; --i) {
    double v = g[i];
    for (int col = i + 1; col < kWeights; ++col) v = v - x[col] * m[i][col];
    x[i] = v / m[i][i];
  }

  // Piece polynomials: every weight contributes, those outside the piece through a
  // zero coefficient (which still turns an infinite weight into NaN).
  std::array<Row, kPieces> poly{};
  for (int p = 0; p < kPieces; ++p) {
    for (int col = 0; col < kOrder; ++col) {
      double s = -0.0;
      for (int b = 0; b < kWeights; ++b) {
        const int l = b - p;
        const double coef = (l >= 0 && l < kOrder) ? basis[p][l][col] : 0.0;
        s += coef * x[b];
      }
      poly[p][col] = s;
    }
  }

  std::vector<double> fitted(n);
  evaluate(poly[0], 0, split, shift[0], fitted.data());
  evaluate(poly[1], split, n, shift[1], fitted.data());
  return fitted;
}

}  // namespace tessaly
