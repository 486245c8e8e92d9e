// Strict neighbour counts in a sorted sequence: how many other values lie closer
// than a given distance to one of its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessaly {

// Over ascending values s without NaN. count(own, eps) is the number of positions
// p != own with |s[p] - s[own]| < eps, that predicate evaluated as written.
//
// The rounded difference s[p] - s[own] is monotone in s[p], so the positions it
// accepts form one run around own. Each end of the run is found by probing that
// same predicate: by halving without branches on the data over the few dozen
// positions beside own where runs usually end, or by galloping beyond them.
class SortedCounts {
 public:
  // Keeps a view of s, which must outlive the counts.
  void reset(std::span<const double> s);
  std::size_t count(std::size_t own, double eps) const;

 private:
  std::span<const double> s_;
};

}  // namespace tessaly
