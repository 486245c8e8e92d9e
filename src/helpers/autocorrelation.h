// FFT-based autocorrelation, direct lagged correlation and the two search rules
// applied to correlation sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace tessaly {

// nFFT = 2 * P reals, P the smallest power of two >= n; entry k < n is the biased
// autocorrelation at lag k. n >= 1.
std::vector<double> autocorrelations(std::span<const double> y);

// Entry 2 of autocorrelations(y), NaN when nFFT < 3.
double autocorr_lag2_fft(std::span<const double> y);

// first_zero_crossing(autocorrelations(y), m), making only the entries the search
// reads.
std::size_t autocorrelation_zero_crossing(std::span<const double> y, std::size_t m);

class SpectrumProduct;

// autocorrelations(y) made only as far as it is read: the first transform once, the
// second for the leading entries asked for, more as later requests reach further.
// Safe to use from several threads at once.
class AutocorrelationPrefix {
 public:
  explicit AutocorrelationPrefix(std::span<const double> y);
  // The same, given mean_of_y = mean(y).
  AutocorrelationPrefix(std::span<const double> y, double mean_of_y);
  ~AutocorrelationPrefix();
  AutocorrelationPrefix(const AutocorrelationPrefix&) = delete;
  AutocorrelationPrefix& operator=(const AutocorrelationPrefix&) = delete;

  // autocorrelations(y).size().
  std::size_t size() const;
  // The first entries of autocorrelations(y), at least min(count, size()) of them.
  // Entries once made stay where they are, so earlier spans stay valid.
  std::span<const double> leading(std::size_t count) const;
  // first_zero_crossing(autocorrelations(y), m) and first_interior_minimum(
  // autocorrelations(y), m), making only the entries the search reads.
  std::size_t zero_crossing(std::size_t m) const;
  std::size_t first_minimum(std::size_t m) const;

 private:
  template <class Search, class Reach>
  std::size_t search(std::size_t m, Search rule, Reach reach) const;

  std::unique_ptr<const SpectrumProduct> product_;
  mutable std::mutex mutex_;
  std::size_t size_;
  std::unique_ptr<double[]> values_;  // size_ entries; [0, made_) filled
  mutable std::size_t made_ = 0;
  std::size_t first_;  // entries made on the first request
};

// Pearson correlation of y with itself shifted by lag.
double lagged_correlation(std::span<const double> y, std::uint64_t lag);

// lagged_correlation(y, lag) for many lags of one series, to the bit: the head means
// come from prefix sums (the same left-to-right additions), the three centred sums
// of a lag share one pass, and up to eight lags advance side by side.
class LaggedCorrelations {
 public:
  explicit LaggedCorrelations(std::span<const double> y);
  // out[j] = lagged_correlation(y, first + j).
  void evaluate(std::uint64_t first, std::span<double> out) const;

 private:
  template <std::size_t Pairs>
  void pairs(std::size_t first, double* out) const;
  double one(std::size_t lag) const;

  std::span<const double> y_;
  std::vector<double> prefix_;  // prefix_[k] = sum(y[0 .. k)); empty when y holds NaN or infinity
};

// out[j] = (z[0] z[d] + z[1] z[d + 1] + ... + z[n-1-d] z[n-1]) / (n - d) for
// d = first + j, the sum left to right from -0.0; NaN for d >= n. No mean is
// removed. Eight lags share one pass, two to a vector, each lane adding in the
// scalar order of its lag.
void lagged_product_means(std::span<const double> z, std::size_t first, std::span<double> out);

// First k with c[k] <= 0 (or NaN), bounded by min(m, c.size()).
std::size_t first_zero_crossing(std::span<const double> c, std::size_t m);

// Smallest i in [1, m-2] with v[i] below both neighbours, m when there is none.
std::size_t first_interior_minimum(std::span<const double> v, std::size_t m);

}  // namespace tessaly
