// Families as tables. An operation is a plain function of a series and a small
// typed parameter struct that writes one or more outputs:
//
//   void co_histogramami(const Series& y, const HistAmiParams& p, std::span<double> out);
//
// A call binds an operation to fixed parameters; a table holds a family's distinct
// calls once and its outputs in list order, each pointing at a call and a slot of
// that call's outputs. Outputs that share a call are computed by one run of it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helpers/series.h"

namespace tessaly {

// What a call measures when the evaluation normalises: the series as the evaluation
// hands it over, or its z-score (the catch22 and catchaMouse16 features z-score their
// own input; their guards still look at the series they were handed).
enum class Input : std::uint8_t { AsGiven, OwnZscore };

struct Call {
  std::function<void(const Series& y, std::span<double> out)> run;
  std::uint32_t width = 1;  // outputs written
  Input input = Input::AsGiven;
  std::uint32_t cost = 1;  // relative cost, for scheduling the heavy calls first
};

struct Output {
  std::string name;
  std::uint32_t call = 0;
  std::uint32_t slot = 0;
};

struct Table {
  std::vector<Call> calls;
  std::vector<Output> outputs;

  // Appends another table's calls and outputs (combined lists).
  void append(const Table& other);
  // Position of the first output with this name; InternalError when there is none.
  std::uint32_t index_of(std::string_view name) const;
};

// A call of `op` with fixed parameters. Slots the operation leaves unwritten read NaN.
template <class P>
Call make_call(void (*op)(const Series&, const P&, std::span<double>), P params, std::uint32_t width = 1,
               Input input = Input::AsGiven, std::uint32_t cost = 1) {
  return Call{[op, params = std::move(params)](const Series& y, std::span<double> out) { op(y, params, out); }, width,
              input, cost};
}

template <class P>
Call make_call(void (*op)(std::span<const double>, const P&, std::span<double>), P params, std::uint32_t width = 1,
               Input input = Input::AsGiven, std::uint32_t cost = 1) {
  return Call{[op, params = std::move(params)](const Series& y, std::span<double> out) { op(y.values(), params, out); },
              width, input, cost};
}

// A call of an operation without parameters.
inline Call make_call(void (*op)(const Series&, std::span<double>), std::uint32_t width = 1,
                      Input input = Input::AsGiven, std::uint32_t cost = 1) {
  return Call{[op](const Series& y, std::span<double> out) { op(y, out); }, width, input, cost};
}

inline Call make_call(void (*op)(std::span<const double>, std::span<double>), std::uint32_t width = 1,
                      Input input = Input::AsGiven, std::uint32_t cost = 1) {
  return Call{[op](const Series& y, std::span<double> out) { op(y.values(), out); }, width, input, cost};
}

// Builds a table row by row: add a call, then name its outputs.
class TableBuilder {
 public:
  std::uint32_t add(Call call) {
    table_.calls.push_back(std::move(call));
    return static_cast<std::uint32_t>(table_.calls.size() - 1);
  }
  void output(std::string name, std::uint32_t call, std::uint32_t slot = 0) {
    table_.outputs.push_back({std::move(name), call, slot});
  }
  // A one-output call and its name.
  void single(std::string name, Call call) { output(std::move(name), add(std::move(call)), 0); }
  Table build() && { return std::move(table_); }

 private:
  Table table_;
};

}  // namespace tessaly
