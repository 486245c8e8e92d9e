/*
 * Plans the evaluation of a selection of a Table's outputs. The constructor gathers each distinct
 * call behind the selected outputs, orders the calls by cost and gives each one a slice of a
 * scratch buffer. Evaluation prepares the series once, with whole-series and per-call z-scores as
 * needed. run(i) fills call i's slice, and write() copies each output's scratch slot out.
 * Plan::run drives an Evaluation either on the pool or serially.
 */
#include "parallel/plan.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "helpers/internal_error.h"
#include "helpers/stats.h"
#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

std::vector<std::uint32_t> all_outputs(const Table& table) {
  std::vector<std::uint32_t> v(table.outputs.size());
  std::iota(v.begin(), v.end(), 0u);
  return v;
}

}  // namespace

Plan::Plan(const Table& table, Normalization mode) : Plan(table, mode, all_outputs(table)) {}

Plan::Plan(const Table& table, Normalization mode, std::vector<std::uint32_t> outputs)
    : table_(&table), mode_(mode), outputs_(std::move(outputs)) {
  // position first marks calls already seen; once calls_ is sorted it is overwritten with each
  // call's index in calls_, so a call that several outputs share runs once.
  constexpr auto kUnused = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> position(table.calls.size(), kUnused);  // call -> index in calls_
  for (const std::uint32_t o : outputs_) {
    check(o < table.outputs.size(), "plan output outside its table");
    const Output& out = table.outputs[o];
    check(out.call < table.calls.size() && out.slot < table.calls[out.call].width, "table output without its call");
    if (position[out.call] == kUnused) {
      position[out.call] = 0;
      calls_.push_back(out.call);
    }
  }
  // Heavy calls first, so that none starts last and keeps the others waiting.
  std::stable_sort(calls_.begin(), calls_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return table.calls[a].cost > table.calls[b].cost; });
  offset_.resize(calls_.size());
  // Slices follow the sorted order. For example, widths 3, 1 and 2 give offsets 0, 3 and 4 and a
  // scratch of 6.
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& c = table.calls[calls_[i]];
    position[calls_[i]] = static_cast<std::uint32_t>(i);
    offset_[i] = static_cast<std::uint32_t>(scratch_);
    scratch_ += c.width;
    any_own_zscore_ = any_own_zscore_ || c.input == Input::OwnZscore;
  }
  source_.reserve(outputs_.size());
  for (const std::uint32_t o : outputs_) {
    const Output& out = table.outputs[o];
    // Each output's scratch index is the offset of its call plus its slot.
    source_.push_back(offset_[position[out.call]] + out.slot);
  }
}

const std::string& Plan::name(std::size_t i) const { return table_->outputs[outputs_[i]].name; }

std::vector<std::string> Plan::names() const {
  std::vector<std::string> v;
  v.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) v.push_back(name(i));
  return v;
}

void Plan::evaluate(std::span<const double> y, bool normalize, std::span<double> out) const {
  run(y, normalize, out, true);
}

void Plan::evaluate_serial(std::span<const double> y, bool normalize, std::span<double> out) const {
  run(y, normalize, out, false);
}

// The series is z-scored once for WholeSeries. own_ is a second z-score, made only when
// normalising and some call takes OwnZscore. Scratch starts as NaN, so any slot a call leaves
// unwritten reads NaN.
Plan::Evaluation::Evaluation(const Plan& plan, std::span<const double> y, bool normalize)
    : plan_(plan),
      whole_(normalize && plan.mode_ == Normalization::WholeSeries ? zscore(y) : std::vector<double>()),
      given_(normalize && plan.mode_ == Normalization::WholeSeries ? std::span<const double>(whole_) : y),
      own_(normalize && plan.any_own_zscore_ ? zscore(given_) : std::vector<double>()),
      own_zscore_(normalize && plan.any_own_zscore_),
      given_shared_(given_),
      own_shared_(own_),
      as_given_(given_, given_, given_shared_),
      own_view_(own_, given_, own_shared_),
      scratch_(plan.scratch_, std::numeric_limits<double>::quiet_NaN()) {}

void Plan::Evaluation::run(std::size_t i) {
  const Call& c = plan_.table_->calls[plan_.calls_[i]];
  // OwnZscore calls see the given series when normalize is off.
  const Series& view = own_zscore_ && c.input == Input::OwnZscore ? own_view_ : as_given_;
  // Each call writes only its own disjoint slice, so calls may run concurrently on one Evaluation.
  c.run(view, std::span<double>(scratch_).subspan(plan_.offset_[i], c.width));
}

void Plan::Evaluation::write(std::span<double> out) const {
  check(out.size() == plan_.size(), "plan output span of the wrong length");
  for (std::size_t i = 0; i < plan_.source_.size(); ++i) out[i] = scratch_[plan_.source_[i]];
}

void Plan::run(std::span<const double> y, bool normalize, std::span<double> out, bool parallel) const {
  check(out.size() == size(), "plan output span of the wrong length");
  Evaluation e(*this, y, normalize);
  // A single call runs inline, with no hand-over to the pool.
  if (parallel && calls_.size() > 1)
    parallel_for(calls_.size(), [&](std::size_t i) { e.run(i); });
  else
    for (std::size_t i = 0; i < calls_.size(); ++i) e.run(i);
  e.write(out);
}

// The call is wrapped in a one-call table with unnamed outputs. PerFeature skips the whole-series
// z-score, so normalize reaches only OwnZscore calls.
std::vector<double> evaluate_call(const Call& call, std::span<const double> y, bool normalize) {
  Table table;
  table.calls.push_back(call);
  for (std::uint32_t slot = 0; slot < call.width; ++slot) table.outputs.push_back({"", 0, slot});
  const Plan plan(table, Normalization::PerFeature);
  std::vector<double> out(plan.size());
  plan.evaluate_serial(y, normalize, out);
  return out;
}

}  // namespace tessaly
