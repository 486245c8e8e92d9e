#include "hctsa/distribution/distribution_singles.h"

#include "hctsa/distribution/distribution_table.h"
#include "hctsa/distribution/dn_mean.h"

namespace tessaly {

const Table& hctsa_singles_table() {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Table& table = *new Table([] {
    TableBuilder b;
    add_hctsa_distribution(b);
    b.single("geometric_mean", make_call(&dn_mean, MeanParams{MeanKind::Geometric}));
    b.single("iqm_mean", make_call(&dn_mean, MeanParams{MeanKind::Iqm}));
    return std::move(b).build();
  }());
  return table;
}

}  // namespace tessaly
