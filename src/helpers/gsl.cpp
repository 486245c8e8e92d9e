/*
 * Builds GSL vectors, matrices, robust-fit workspaces and generators as owning handles; each
 * factory calls init_gsl first, so GSL's error handler is off before its allocator runs.
 */
#include "helpers/gsl.h"

#include <gsl/gsl_errno.h>

#include <mutex>

namespace tessaly {

void init_gsl() {
  static std::once_flag once;
  // call_once runs the lambda once even when threads race here, and the others wait until it has
  // finished.
  std::call_once(once, [] { gsl_set_error_handler_off(); });
}

GslVector make_gsl_vector(std::size_t n) {
  init_gsl();
  return GslVector(gsl_vector_alloc(n));
}

GslMatrix make_gsl_matrix(std::size_t rows, std::size_t columns) {
  init_gsl();
  return GslMatrix(gsl_matrix_alloc(rows, columns));
}

GslRobust make_gsl_robust(const gsl_multifit_robust_type* weighting, std::size_t observations, std::size_t parameters) {
  init_gsl();
  return GslRobust(gsl_multifit_robust_alloc(weighting, observations, parameters));
}

GslRng make_gsl_rng(const gsl_rng_type* type) {
  init_gsl();
  return GslRng(gsl_rng_alloc(type));
}

}  // namespace tessaly
