#include "hctsa/hctsa_table.h"

#include "hctsa/correlation/autocorrelation_table.h"
#include "hctsa/correlation/automutualinfo_table.h"
#include "hctsa/correlation/histogram_ami_table.h"
#include "hctsa/distribution/distribution_table.h"

namespace tessaly {

const Table& hctsa_table() {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Table& table = *new Table([] {
    TableBuilder b;
    add_hctsa_distribution(b);     // positions 1 to 114
    add_hctsa_autocorrelation(b);  // 115 to 228
    add_hctsa_histogram_ami(b);    // 229 to 288
    add_hctsa_automutualinfo(b);   // 289 to 468
    add_hctsa_compareminami(b);    // 469 to 512
    return std::move(b).build();
  }());
  return table;
}

}  // namespace tessaly
