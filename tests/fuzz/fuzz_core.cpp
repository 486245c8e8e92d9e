// libFuzzer target over the core. An input is a header of eight bytes and a body:
//
//   0  target: which table or path runs (see run_target)
//   1  entry, low byte, and 2 its high byte: the output checked alone, the
//      first of a range of hctsa outputs, the family of a cumulative run, the
//      statistics of the sliding windows
//   3  flags: normalize, WholeSeries, threads, demean, freq given, catch24,
//      catchaMouse16, hctsa (the last three for the combined list)
//   4  freq, 5 lags (or num_seg, inc_move): a small value or an extreme one
//   6  how the body becomes values (see decode)
//   7  scale: the power of two the small-integer encodings are multiplied by
//
// Every output of every family table is reachable: the catch22 table with
// DN_Spread_Std, catchaMouse16, tsfeatures for options taken from the header, the
// hctsa list, the hctsa single-function table, the combined list, and the
// cumulative path on short series. The series is capped per target so that one
// execution stays in the milliseconds.
//
// A crash, a sanitizer report or an escaping exception is a finding, and so is a
// broken contract: threaded evaluation differs from serial, one output evaluated
// alone differs from the aggregate, or a cumulative row differs from the plan on
// that prefix.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "catchamouse16/sy_slidingwindow.h"
#include "hctsa/distribution/distribution_singles.h"
#include "hctsa/hctsa_table.h"
#include "helpers/gsl.h"
#include "parallel/combined_table.h"
#include "parallel/cumulative.h"
#include "parallel/plan.h"
#include "tsfeatures/pacf_features.h"
#include "tsfeatures/tsfeatures_table.h"

namespace tessaly {
namespace {

constexpr std::size_t kHeader = 8;

// Length caps: hctsa is slow on long series (a CompareMinAmi entry of a series
// whose information never turns runs 79 (n / 2 + 1) histograms), the cumulative
// path evaluates every prefix.
constexpr std::size_t kMaxN = 1024;
constexpr std::size_t kMaxHctsaN = 256;
constexpr std::size_t kMaxHctsaAllN = 32;  // the whole hctsa list in one execution
constexpr std::size_t kMaxCumulativeN = 24;
constexpr std::size_t kMaxCombinedCumulativeN = 10;
constexpr std::size_t kHctsaRange = 16;  // hctsa entries per execution on longer series

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMin = std::numeric_limits<double>::min();

struct Header {
  std::uint8_t target;
  std::uint32_t entry;  // bytes 1 and 2
  std::uint8_t flags;
  std::uint8_t freq;
  std::uint8_t lags;
  std::uint8_t mode;
  std::uint8_t scale;

  bool flag(int bit) const { return ((flags >> bit) & 1) != 0; }
  bool normalize() const { return flag(0); }
  Normalization normalization() const { return flag(1) ? Normalization::WholeSeries : Normalization::PerFeature; }
  bool threads() const { return flag(2); }
};

Header header(const std::uint8_t* h) {
  return {h[0], static_cast<std::uint32_t>(h[1] | (h[2] << 8)), h[3], h[4], h[5], h[6], h[7]};
}

// A parameter byte as a count: most bytes stand for themselves, the top few for
// values near the ends of the range (the module accepts any unsigned 64-bit value).
std::uint64_t count(std::uint8_t b) {
  constexpr std::array<std::uint64_t, 6> kExtreme = {std::uint64_t{1} << 31,
                                                     std::uint64_t{1} << 32,
                                                     std::uint64_t{1} << 62,
                                                     std::uint64_t{1} << 63,
                                                     std::numeric_limits<std::uint64_t>::max() - 1,
                                                     std::numeric_limits<std::uint64_t>::max()};
  return b < 250 ? b : kExtreme[b - 250];
}

// ---- the series --------------------------------------------------------------------

// Values that break arithmetic, for the encodings that draw from a fixed set.
constexpr std::array<double, 16> kSpecial = {0.0,  1.0,   -1.0, 2.0,   kNaN,       kInf,        -kInf,  -0.0,
                                             kMax, -kMax, kMin, -kMin, kDenormMin, -kDenormMin, 1e-300, 1e300};

// A signed small integer, with the ends of its range standing for special values.
double with_specials(std::int8_t v) {
  switch (v) {
    case -128: return kNaN;
    case 127: return kInf;
    case -127: return -kInf;
    case 126: return kDenormMin;
    case 125: return kMax;
    default: return v;
  }
}

// The body as a series. The small-integer encodings give ties, constant runs and
// short alphabets that raw bit patterns rarely hit; the scale byte moves them to
// huge, tiny or subnormal magnitudes.
std::vector<double> decode(const Header& h, std::span<const std::uint8_t> body) {
  const double scale = std::ldexp(1.0, (static_cast<int>(h.scale) - 128) * 9);
  std::vector<double> y;
  y.reserve(body.size());
  switch (h.mode % 8) {
    case 0:  // native float64
      for (std::size_t i = 0; i + sizeof(double) <= body.size(); i += sizeof(double)) {
        double v;
        std::memcpy(&v, body.data() + i, sizeof v);
        y.push_back(v);
      }
      break;
    case 1:  // signed bytes
      for (const std::uint8_t b : body) y.push_back(static_cast<std::int8_t>(b) * scale);
      break;
    case 2:  // four levels: ties everywhere
      for (const std::uint8_t b : body) y.push_back((b & 3) * scale);
      break;
    case 3: {  // random walk of signed-byte steps
      double x = 0.0;
      for (const std::uint8_t b : body) y.push_back(x += static_cast<std::int8_t>(b) * scale);
      break;
    }
    case 4:  // runs: (value, length) pairs
      for (std::size_t i = 0; i + 1 < body.size(); i += 2)
        y.insert(y.end(), 1 + body[i + 1] % 64, static_cast<std::int8_t>(body[i]) * scale);
      break;
    case 5:  // signed bytes with NaN, infinities, the smallest subnormal and the largest value
      for (const std::uint8_t b : body) y.push_back(with_specials(static_cast<std::int8_t>(b)) * scale);
      break;
    case 6:  // the special values alone
      for (const std::uint8_t b : body) y.push_back(kSpecial[b % kSpecial.size()]);
      break;
    case 7:  // 16-bit integers
      for (std::size_t i = 0; i + 1 < body.size(); i += 2)
        y.push_back(static_cast<std::int16_t>(body[i] | (body[i + 1] << 8)) * scale);
      break;
  }
  return y;
}

// ---- contracts ---------------------------------------------------------------------

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

[[noreturn]] void fail(const char* what, const std::string& name, double expected, double got) {
  std::fprintf(stderr, "fuzz_core: %s: %s: expected %a, got %a\n", what, name.c_str(), expected, got);
  std::abort();
}

// Evaluates the plan (threaded when asked, and then compared with serial) and
// returns its outputs.
std::vector<double> evaluate(const Plan& plan, std::span<const double> y, const Header& h) {
  std::vector<double> out(plan.size());
  plan.evaluate_serial(y, h.normalize(), out);
  if (h.threads()) {
    std::vector<double> threaded(plan.size());
    plan.evaluate(y, h.normalize(), threaded);
    for (std::size_t i = 0; i < out.size(); ++i)
      if (!same(out[i], threaded[i])) fail("threads differ from serial", plan.name(i), out[i], threaded[i]);
  }
  return out;
}

// Output `index` of the table alone, as a single-feature function evaluates it,
// against its value in an aggregate.
void check_single(const Table& table, std::uint32_t index, double aggregate, std::span<const double> y,
                  const Header& h) {
  const Plan single(table, h.normalization(), {index});
  double value = 0.0;
  single.evaluate_serial(y, h.normalize(), {&value, 1});
  if (!same(aggregate, value)) fail("single output differs from the aggregate", single.name(0), aggregate, value);
}

void run_table(const Table& table, std::span<const double> y, const Header& h) {
  const Plan all(table, h.normalization());
  const auto values = evaluate(all, y, h);
  const std::uint32_t i = h.entry % values.size();
  check_single(table, i, values[i], y, h);
}

// Every row of the cumulative table against the plan evaluated on that prefix.
void run_cumulative(const Plan& plan, std::span<const double> y, const Header& h) {
  y = y.first(std::min(y.size(), kMaxCumulativeN));
  const std::string value_column = "VALUE";
  const CumulativeTable table = cumulative_extract(plan, y, h.normalize(), value_column);
  if (table.rows.size() != y.size()) fail("cumulative rows", "", static_cast<double>(y.size()), table.rows.size());
  std::map<std::string, std::size_t> last;  // a name that occurs twice keeps its last value
  for (std::size_t i = 0; i < plan.size(); ++i) last[plan.name(i)] = i;
  for (std::size_t k = 0; k < y.size(); ++k) {
    std::vector<double> expected(plan.size());
    plan.evaluate_serial(y.first(k + 1), h.normalize(), expected);
    const auto& row = table.rows[k];
    if (row.size() != table.feature_names.size()) fail("cumulative row width", "", 0, 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string& name = table.feature_names[c];
      const auto it = last.find(name);
      const double want = it == last.end() ? y[k] : expected[it->second];
      if (!same(want, row[c])) fail("cumulative row differs from the plan", name, want, row[c]);
    }
  }
}

// ---- targets -----------------------------------------------------------------------

TSFeaturesOptions tsfeatures_options(const Header& h) {
  // The module accepts no freq of zero for the tables.
  std::optional<std::uint64_t> freq;
  if (h.flag(4)) freq = std::max<std::uint64_t>(count(h.freq), 1);
  return {freq, count(h.lags), h.flag(3)};
}

// The hctsa list joins only when asked and the series is short.
CombinedOptions combined_options(const Header& h, bool hctsa) {
  return {h.flag(5), h.flag(6), h.flag(7) && hctsa, tsfeatures_options(h)};
}

// A range of hctsa entries starting at the entry bytes; the whole list on short
// series.
std::vector<std::uint32_t> hctsa_range(const Header& h, std::size_t n) {
  const auto size = static_cast<std::uint32_t>(hctsa_table().outputs.size());
  const std::uint32_t first = n <= kMaxHctsaAllN ? 0 : h.entry % size;
  const std::uint32_t length = n <= kMaxHctsaAllN ? size : std::min<std::uint32_t>(kHctsaRange, size - first);
  std::vector<std::uint32_t> outputs(length);
  for (std::uint32_t i = 0; i < length; ++i) outputs[i] = first + i;
  return outputs;
}

void run_target(const Header& h, std::span<const double> y) {
  switch (h.target % 9) {
    case 0: run_table(catch22_table(), y, h); break;
    case 1: run_table(catchamouse16_table(), y, h); break;
    case 2: {
      const auto plans = tsfeatures_plans(tsfeatures_options(h));
      const auto values = evaluate(plans->all, y, h);
      const std::size_t i = h.entry % plans->each.size();
      double value = 0.0;
      plans->each[i].evaluate_serial(y, h.normalize(), {&value, 1});
      if (!same(values[i], value))
        fail("single output differs from the aggregate", plans->all.name(i), values[i], value);
      break;
    }
    case 3: {
      y = y.first(std::min(y.size(), kMaxHctsaN));
      const auto outputs = hctsa_range(h, y.size());
      const Plan plan(hctsa_table(), h.normalization(), outputs);
      const auto values = evaluate(plan, y, h);
      const std::size_t i = h.entry % outputs.size();
      check_single(hctsa_table(), outputs[i], values[i], y, h);
      break;
    }
    case 4: run_table(hctsa_singles_table(), y.first(std::min(y.size(), kMaxHctsaN)), h); break;
    case 5: {
      const auto combined = combined_plan(combined_options(h, y.size() <= kMaxHctsaAllN));
      evaluate(combined->plan, y, h);
      break;
    }
    case 6: {  // cumulative extraction of one family, chosen by the entry byte
      y = y.first(std::min(y.size(), kMaxCumulativeN));
      switch (h.entry % 5) {
        case 0: run_cumulative(catch22_plan(h.flag(5)), y, h); break;
        case 1: run_cumulative(tsfeatures_plans(tsfeatures_options(h))->all, y, h); break;
        case 2:
          run_cumulative(combined_plan(combined_options(h, false))->plan,
                         y.first(std::min(y.size(), kMaxCombinedCumulativeN)), h);
          break;
        case 3: {
          static const Plan plan(catchamouse16_table(), Normalization::PerFeature);
          run_cumulative(plan, y, h);
          break;
        }
        case 4: {
          const Plan plan(hctsa_table(), Normalization::WholeSeries, hctsa_range(h, kMaxHctsaAllN + 1));
          run_cumulative(plan, y, h);
          break;
        }
      }
      break;
    }
    case 7: {  // sliding windows with any counts; any statistic name but the two known gives no parameters
      constexpr std::array<std::string_view, 3> kStats = {"mean", "std", "median"};
      const auto params =
          sliding_window_params(kStats[h.entry % 3], kStats[(h.entry >> 2) % 3], count(h.freq), count(h.lags));
      if (params) {
        const Call call = make_call(&sy_slidingwindow, *params, 1, Input::OwnZscore);
        static_cast<void>(evaluate_call(call, y, h.normalize()));
      }
      break;
    }
    case 8: {  // the partial-autocorrelation group, whose freq may be zero
      std::optional<std::uint64_t> freq;
      if (h.flag(4)) freq = count(h.freq);
      static_cast<void>(pacf_feature_pairs(y, {freq}));
      break;
    }
  }
}

}  // namespace
}  // namespace tessaly

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tessaly::init_gsl();
  // Two workers are enough to exercise the threaded paths on a shared machine.
  setenv("TESSALY_NUM_THREADS", "2", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  if (size < kHeader) return 0;
  const Header h = header(data);
  std::vector<double> y = decode(h, {data + kHeader, size - kHeader});
  if (y.size() > kMaxN) y.resize(kMaxN);
  run_target(h, y);
  return 0;
}
