// The hctsa single-feature functions: each is one output of the distribution table
// (the geometric and interquartile means, which the list lacks, are outputs added
// beside it), evaluated on the calling thread.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

enum class DistributionSingle : std::uint8_t {
  MeanArithmetic,
  Median,
  HarmonicMean,
  GeometricMean,
  RmsMean,
  IqmMean,
  MidhingeMean,
  HistogramMode5,
  HistogramMode10,
  HistogramMode12,
  HistogramMode21,
  HistogramMode52,
  TrimmedMean1,
  TrimmedMean5,
  TrimmedMean10,
  TrimmedMean25,
  TrimmedMean50,
};

double distribution_single(DistributionSingle f, std::span<const double> y);

}  // namespace tessaly
