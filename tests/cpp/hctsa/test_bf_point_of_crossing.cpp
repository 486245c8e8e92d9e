/*
 * Tests bf_point_of_crossing on series and point_of_crossing on given sequences. tau is the first
 * index where the sequence has passed the threshold. point interpolates linearly between indices
 * tau - 1 and tau, and when no crossing occurs both equal the length. Series cases are checked to
 * 1e-14, since their autocorrelations are computed. Sequence cases are checked bit for bit, NaN
 * point included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "correlation_series.h"
#include "hctsa/helpers/bf_point_of_crossing.h"

namespace tessaly {
namespace {

using testing_series::same_bits;

constexpr double kInvE = 0.36787944117144233;

TEST(BfPointOfCrossing, Series) {
  struct Case {
    std::string why;
    std::vector<double> y;
    double threshold;
    std::uint64_t tau;
    double point;
  };
  // Autocorrelations of 1 ... 5: 1, 0.4, -0.1, -0.4, -0.4.
  const std::vector<double> ramp{1, 2, 3, 4, 5};
  // Ramp, threshold 0: the sequence goes from 0.4 at index 1 to -0.1 at index 2, so tau is 2 and
  // the point is 1 + (-0.4) / (-0.5) = 1.8.
  const std::vector<Case> cases = {
      {"zero crossing of a ramp", ramp, 0.0, 2, 1.0 + (0.0 - 0.4) / (-0.1 - 0.4)},
      {"1/e crossing of a ramp", ramp, kInvE, 2, 1.0 + (kInvE - 0.4) / (-0.1 - 0.4)},
      {"a NaN makes the sequence [NaN]", {1.0, NAN, 3.0}, 0.0, 1, 1.0},
      {"a NaN, threshold 1/e", {1.0, NAN, 3.0}, kInvE, 1, 1.0},
      {"empty", {}, 0.0, 0, 0.0},
      {"constant: all NaN, no crossing", std::vector<double>(7, 2.0), 0.0, 7, 7.0},
      {"start at the threshold: look upwards", ramp, 1.0, 5, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Crossing got = bf_point_of_crossing(c.y, c.threshold);
    EXPECT_EQ(got.tau, c.tau);
    EXPECT_NEAR(got.point, c.point, 1e-14);
  }
}

TEST(BfPointOfCrossing, Sequences) {
  struct Case {
    std::string why;
    std::vector<double> acf;
    double threshold;
    std::uint64_t tau;
    double point;
  };
  // For "touching", values equal to the threshold do not count, so the crossing is at 3 with the
  // point exactly 2.0. For "upward from NaN", the sequence starts below the threshold of 1 and is
  // found rising through it between 0.5 and 2.0.
  const std::vector<Case> cases = {
      {"downward crossing", {1.0, 0.5, -0.5}, 0.0, 2, 1.5},
      {"touching the threshold is no crossing", {1.0, 0.0, 0.0, -1.0}, 0.0, 3, 2.0 + (0.0 - 0.0) / (-1.0 - 0.0)},
      {"upward from below", {-0.2, -0.1, 0.3}, 0.0, 2, 1.0 + (0.0 - -0.1) / (0.3 - -0.1)},
      {"upward from NaN", {NAN, 0.5, 2.0}, 1.0, 2, 1.0 + 0.5 / 1.5},
      {"NaN does not end the search", {1.0, NAN, -1.0}, 0.0, 2, NAN},
      {"no crossing", {1.0, 0.9, 0.8}, 0.0, 3, 3.0},
      {"one value", {1.0}, 0.0, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Crossing got = point_of_crossing(c.acf, c.threshold);
    EXPECT_EQ(got.tau, c.tau);
    EXPECT_TRUE(same_bits(got.point, c.point)) << got.point;
  }
}

}  // namespace
}  // namespace tessaly
