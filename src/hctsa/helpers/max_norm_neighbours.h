// Distances to the fourth nearest neighbour in the maximum norm, for every point of
// a planar set, without sorting all pairwise distances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly {

// For each point i of (x[i], z[i]): the 4th smallest of
// max(|x[i] - x[j]|, |z[i] - z[j]|) over all j != i, equal distances counted
// separately (coincident points are distinct neighbours at distance 0); +inf when
// fewer than 4 other points exist. The result is one of those distances, to the bit.
//
// The points, in x order, are cut into strips of a few consecutive points; each
// strip is kept in z order. A query scans its own strip outward from its z, then the
// strips beside it, nearest first. A scan stops where |z[i] - z[j]| alone, and the
// strips stop where the gap |x[i] - x| to a strip's nearest x, is not below the
// current 4th best: rounding is monotone, so every point beyond has a distance at
// least that large and could not enter the 4 best.
//
// The object keeps its buffers between calls. x and z have equal lengths and hold no NaN; by_x and by_z list the
// point indices in ascending order of x and of z.
class MaxNormNeighbours {
 public:
  void fourth_distances(std::span<const double> x, std::span<const double> z, std::span<const std::uint32_t> by_x,
                        std::span<const std::uint32_t> by_z, std::span<double> out);

 private:
  void build_strips(std::span<const double> x, std::span<const double> z, std::span<const std::uint32_t> by_x,
                    std::span<const std::uint32_t> by_z);

  std::size_t strip_ = 64;               // points per strip
  std::vector<std::uint32_t> strip_of_;  // point -> strip
  std::vector<std::uint32_t> fill_;      // next free slot of each strip
  std::vector<std::uint32_t> size_;      // points in each strip
  std::vector<std::uint32_t> point_;     // slot -> point
  std::vector<double> sx_, sz_;          // coordinates by slot: strip by strip, each in z order
  std::vector<double> x_lo_, x_hi_;      // smallest and largest x of each strip
  // For each slot and each strip t in own - 3 ... own + 3 (t - own + 3): the first
  // slot of t whose point follows the slot's point in z order; sz below it is not
  // above the point's z, from it on not below.
  static constexpr std::size_t kNearby = 7;
  std::vector<std::uint32_t> split_;
};

}  // namespace tessaly
