// One evaluation plan per table (or per selection of its outputs), built once and
// run on any number of series: it z-scores as the family's semantics ask, runs each
// distinct call once and scatters the outputs to their positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "parallel/table.h"

namespace tessaly {

enum class Normalization : std::uint8_t {
  // No z-score of the whole series: OwnZscore calls measure its z-score, AsGiven
  // calls the series itself (catch22_all_f and the single-feature functions).
  PerFeature,
  // The series is z-scored once and every call is handed that; OwnZscore calls
  // z-score it once more (tsfeatures_all_f, compute_hctsa_parallel_f, combined_all_f).
  WholeSeries,
};

class Plan {
 public:
  // Every output of the table, in table order. The table must outlive the plan.
  Plan(const Table& table, Normalization mode);
  // The outputs at these table positions, in the order given.
  Plan(const Table& table, Normalization mode, std::vector<std::uint32_t> outputs);

  std::size_t size() const { return source_.size(); }
  Normalization mode() const { return mode_; }
  // The table position of output i.
  std::uint32_t position(std::size_t i) const { return outputs_[i]; }
  const std::string& name(std::size_t i) const;
  std::vector<std::string> names() const;

  // Writes size() values into out. Calls run on the worker pool.
  void evaluate(std::span<const double> y, bool normalize, std::span<double> out) const;
  // The same, one call after another on the calling thread (a call may still
  // spread its own independent parts over the pool).
  void evaluate_serial(std::span<const double> y, bool normalize, std::span<double> out) const;

  // Distinct calls the plan runs.
  std::size_t calls() const { return calls_.size(); }

  // One series made ready for the plan's calls: the series they are handed, its
  // z-score where they measure one, the intermediates of both, and room for every
  // output. The calls may run in any order, on any threads, each once; then write()
  // gives the plan's outputs.
  class Evaluation {
   public:
    Evaluation(const Plan& plan, std::span<const double> y, bool normalize);
    Evaluation(const Evaluation&) = delete;
    Evaluation& operator=(const Evaluation&) = delete;

    // Runs the plan's i-th call, i < calls(); the costliest come first.
    void run(std::size_t i);
    // Writes the plan's size() outputs into out.
    void write(std::span<double> out) const;

   private:
    const Plan& plan_;
    std::vector<double> whole_;  // the series z-scored once, when the plan does that
    std::span<const double> given_;
    std::vector<double> own_;  // z-score of given_, when some call measures it
    bool own_zscore_;
    Intermediates given_shared_;
    Intermediates own_shared_;
    Series as_given_;
    Series own_view_;
    std::vector<double> scratch_;
  };

 private:
  void run(std::span<const double> y, bool normalize, std::span<double> out, bool parallel) const;

  const Table* table_;
  Normalization mode_;
  std::vector<std::uint32_t> outputs_;  // table positions of the selected outputs
  std::vector<std::uint32_t> calls_;    // distinct calls used, the costliest first
  std::vector<std::uint32_t> offset_;   // start of each used call's outputs in the scratch
  std::vector<std::uint32_t> source_;   // scratch index of each selected output
  std::size_t scratch_ = 0;
  bool any_own_zscore_ = false;
};

// One call run alone on the calling thread, as a single-feature function runs it
// (normalize z-scores the input of an OwnZscore call): its `width` outputs.
std::vector<double> evaluate_call(const Call& call, std::span<const double> y, bool normalize);

}  // namespace tessaly
