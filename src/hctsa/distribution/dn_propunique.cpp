/*
 * Counts distinct values by comparing neighbours in the shared sorted copy, where equal values sit
 * next to each other.
 */
#include "hctsa/distribution/dn_propunique.h"

#include <cstddef>

#include "helpers/numeric.h"

namespace tessaly {

double dn_propunique(const Series& y) {
  const std::size_t n = y.size();
  if (n == 0) return kNaN;
  if (n == 1) return 1.0;
  const std::span<const double> s = y.shared().sorted();
  std::size_t distinct = 1;
  for (std::size_t i = 1; i < n; ++i)
    if (s[i - 1] != s[i]) ++distinct;
  return static_cast<double>(distinct) / static_cast<double>(n);
}

void dn_propunique(const Series& y, const NoParams&, std::span<double> out) { out[0] = dn_propunique(y); }

}  // namespace tessaly
