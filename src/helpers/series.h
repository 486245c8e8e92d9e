// The input of an operation: the series it measures, the series as it was handed
// over (before a z-score the operation's family applies itself), and intermediates
// of the measured series that several operations compute the same way, each made
// once per evaluation on first request.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "helpers/autocorrelation.h"

namespace tessaly {

// One value computed on first request and kept; safe to request from several
// threads at once (later callers wait for the first).
template <class T>
class Lazy {
 public:
  template <class Make>
  const T& get(Make&& make) const {
    std::call_once(once_, [&] { value_.emplace(make()); });
    return *value_;
  }

 private:
  mutable std::once_flag once_;
  mutable std::optional<T> value_;
};

// Intermediates of one series. Every accessor returns exactly what the named
// routine returns for the series, so an operation that uses it gets the same bits
// as one that computes it itself.
class Intermediates {
 public:
  explicit Intermediates(std::span<const double> y) : y_(y) {}
  Intermediates(const Intermediates&) = delete;
  Intermediates& operator=(const Intermediates&) = delete;

  // stable_order(y): the positions by ascending value, ties in position order, NaN
  // last.
  std::span<const std::size_t> order() const;
  // sort_nan_last(y): ascending, stable; NaN after every number.
  std::span<const double> sorted() const;
  // first_differences(y).
  std::span<const double> differences() const;
  // mean(y).
  double mean() const;
  // autocorrelations(y), the FFT-based sequence of the catch22 features (empty for
  // an empty series).
  std::span<const double> autocorrelations() const;
  // Its first entries, at least min(count, its size) of them: most searches end
  // early, and the entries past their answer are never made.
  std::span<const double> autocorrelations(std::size_t count) const;
  // first_zero_crossing(autocorrelations(), n).
  std::size_t autocorrelation_zero_crossing() const;
  // first_interior_minimum(autocorrelations(), n).
  std::size_t autocorrelation_first_minimum() const;

 private:
  const AutocorrelationPrefix& autocorrelation_prefix() const;

  std::span<const double> y_;
  Lazy<std::vector<std::size_t>> order_;
  Lazy<std::vector<double>> sorted_;
  Lazy<std::vector<double>> differences_;
  Lazy<double> mean_;
  Lazy<std::unique_ptr<AutocorrelationPrefix>> autocorrelations_;
  Lazy<std::size_t> zero_crossing_;
};

class Series {
 public:
  // A standalone series with intermediates of its own (direct calls and tests).
  Series(std::span<const double> y);  // NOLINT(google-explicit-constructor): a span is a series
  Series(const std::vector<double>& y) : Series(std::span<const double>(y)) {}  // NOLINT
  // A series inside an evaluation: `values` is measured, `given` is what the
  // feature was handed (equal to `values` unless the family z-scored it), `shared`
  // belongs to `values` and outlives this object.
  Series(std::span<const double> values, std::span<const double> given, const Intermediates& shared)
      : values_(values), given_(given), shared_(&shared) {}

  std::span<const double> values() const { return values_; }
  std::span<const double> given() const { return given_; }
  std::size_t size() const { return values_.size(); }
  const Intermediates& shared() const { return *shared_; }
  operator std::span<const double>() const { return values_; }  // NOLINT

 private:
  std::span<const double> values_;
  std::span<const double> given_;
  std::shared_ptr<const Intermediates> own_;
  const Intermediates* shared_ = nullptr;
};

}  // namespace tessaly
