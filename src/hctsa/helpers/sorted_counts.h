// Strict neighbour counts in a sorted sequence: how many other values lie closer
// than a given distance to one of its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly {

// Over ascending values s without NaN. count(own, eps) is the number of positions
// p != own with |s[p] - s[own]| < eps, that predicate evaluated as written.
//
// The rounded difference s[p] - s[own] is monotone in s[p], so the positions it
// accepts form one run around own. Each end of the run is found by probing that
// same predicate: first at a guess read from a table of equal-width value buckets
// (where s[own] -/+ eps falls), then galloping and halving toward the end. A poor
// guess (ties, skewed values) only costs probes, never changes the count.
class SortedCounts {
 public:
  // Keeps a view of s, which must outlive the counts.
  void reset(std::span<const double> s);
  std::size_t count(std::size_t own, double eps) const;

 private:
  std::size_t guess(double u) const;

  std::span<const double> s_;
  double lo_ = 0.0;
  double scale_ = 0.0;                // buckets per unit of value; 0 when the buckets are off
  std::vector<std::uint32_t> start_;  // first position of each bucket, then s.size()
};

}  // namespace tessaly
