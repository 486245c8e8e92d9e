// GSL objects as owning handles, and GSL's error policy for the process: failures
// come back as status codes instead of aborting. Every handle made here sets that
// policy first, so no caller can reach GSL with the aborting default in place.
#pragma once

#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_rng.h>
#include <gsl/gsl_vector.h>

#include <cstddef>
#include <memory>

namespace tessaly {

// Turns GSL's aborting error handler off, once per process. Idempotent.
void init_gsl();

namespace gsl_detail {
struct Free {
  void operator()(gsl_vector* v) const { gsl_vector_free(v); }
  void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
  void operator()(gsl_multifit_robust_workspace* w) const { gsl_multifit_robust_free(w); }
  void operator()(gsl_rng* r) const { gsl_rng_free(r); }
};
}  // namespace gsl_detail

using GslVector = std::unique_ptr<gsl_vector, gsl_detail::Free>;
using GslMatrix = std::unique_ptr<gsl_matrix, gsl_detail::Free>;
using GslRobust = std::unique_ptr<gsl_multifit_robust_workspace, gsl_detail::Free>;
using GslRng = std::unique_ptr<gsl_rng, gsl_detail::Free>;

// Each is empty when GSL cannot allocate.
GslVector make_gsl_vector(std::size_t n);
GslMatrix make_gsl_matrix(std::size_t rows, std::size_t columns);
GslRobust make_gsl_robust(const gsl_multifit_robust_type* weighting, std::size_t observations, std::size_t parameters);
GslRng make_gsl_rng(const gsl_rng_type* type);

}  // namespace tessaly
