/*
 * Checks the autocorrelation table built by add_hctsa_autocorrelation. It verifies its output
 * names in list order and that it has two calls, both taking the series as given. It then runs a
 * whole-series Plan on every correlation case, pooled and serial, and requires each output to
 * match, bit for bit, the value that entry_alone computes from the entry's name on the raw series.
 * The serial run must also match the pooled run bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "correlation_series.h"
#include "hctsa/correlation/autocorrelation_table.h"
#include "hctsa/correlation/co_autocorr.h"
#include "hctsa/correlation/co_nonlinearautocorr.h"
#include "hctsa/helpers/bf_point_of_crossing.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

using testing_series::correlation_cases;
using testing_series::same_bits;

// Positions 115 to 228 of the hctsa list.
const std::vector<std::string> kNames = {
    "AC_1",
    "AC_2",
    "AC_3",
    "AC_4",
    "AC_5",
    "AC_6",
    "AC_7",
    "AC_8",
    "AC_9",
    "AC_10",
    "AC_11",
    "AC_12",
    "AC_14",
    "AC_15",
    "AC_16",
    "AC_17",
    "AC_18",
    "AC_19",
    "AC_20",
    "AC_21",
    "AC_22",
    "AC_23",
    "AC_24",
    "AC_25",
    "AC_26",
    "AC_27",
    "AC_28",
    "AC_29",
    "AC_30",
    "AC_31",
    "AC_32",
    "AC_33",
    "AC_34",
    "AC_35",
    "AC_36",
    "AC_37",
    "AC_38",
    "AC_39",
    "AC_40",
    "AC_52",
    "AC_nl_12",
    "AC_nl_12_abs",
    "AC_nl_123",
    "AC_nl_1234",
    "AC_nl_1234_abs",
    "AC_nl_12345",
    "AC_nl_123456",
    "AC_nl_123456_abs",
    "AC_nl_1234567",
    "AC_nl_12345678",
    "AC_nl_12345678_abs",
    "AC_nl_13",
    "AC_nl_13_abs",
    "AC_nl_24",
    "AC_nl_24_abs",
    "AC_nl_135",
    "AC_nl_246",
    "AC_nl_1357",
    "AC_nl_1357_abs",
    "AC_nl_2468",
    "AC_nl_2468_abs",
    "AC_nl_124",
    "AC_nl_134",
    "AC_nl_14",
    "AC_nl_14_abs",
    "AC_nl_11",
    "AC_nl_11_abs",
    "AC_nl_22",
    "AC_nl_22_abs",
    "AC_nl_33",
    "AC_nl_33_abs",
    "AC_nl_44",
    "AC_nl_44_abs",
    "AC_nl_55",
    "AC_nl_55_abs",
    "AC_nl_66",
    "AC_nl_66_abs",
    "AC_nl_011",
    "AC_nl_022",
    "AC_nl_033",
    "AC_nl_044",
    "AC_nl_055",
    "AC_nl_066",
    "AC_nl_001",
    "AC_nl_002",
    "AC_nl_003",
    "AC_nl_004",
    "AC_nl_005",
    "AC_nl_006",
    "AC_nl_012",
    "AC_nl_013",
    "AC_nl_023",
    "AC_nl_014",
    "AC_nl_024",
    "AC_nl_034",
    "AC_nl_015",
    "AC_nl_025",
    "AC_nl_035",
    "AC_nl_045",
    "AC_nl_016",
    "AC_nl_026",
    "AC_nl_036",
    "AC_nl_046",
    "AC_nl_056",
    "AC_nl_112",
    "AC_nl_113",
    "AC_nl_122",
    "AC_nl_133",
    "AC_nl_223",
    "AC_nl_233",
    "firstZero_acf_tau",
    "firstZero_acf_point",
    "firstCrossing_1e_acf_tau",
    "firstCrossing_1e_acf_point",
};

// The builder is consumed by build, hence the move.
Table autocorrelation_table() {
  TableBuilder b;
  add_hctsa_autocorrelation(b);
  return std::move(b).build();
}

// Each entry evaluated alone: AC_k as the autocorrelation at lag k, AC_nl from the
// digits of its name, the crossings from their own autocorrelation.
double entry_alone(const std::string& name, const std::vector<double>& y) {
  // Each digit after the prefix is one lag of 0 to 9. "AC_nl_1357_abs" gives lags {1, 3, 5, 7}
  // with abs set.
  const std::string_view nl = "AC_nl_";
  if (name.starts_with(nl)) {
    std::string digits = name.substr(nl.size());
    bool abs = digits.ends_with("_abs");
    if (abs) digits.resize(digits.size() - 4);
    // The entries 022, 044 and 066 take the absolute form even without the _abs suffix.
    abs = abs || digits == "022" || digits == "044" || digits == "066";
    hctsa::NonlinearLags lags;
    for (const char d : digits) lags.lag[lags.count++] = static_cast<std::uint8_t>(d - '0');
    return hctsa::co_nonlinearautocorr(y, lags, abs);
  }
  if (name.starts_with("firstZero_acf_") || name.starts_with("firstCrossing_1e_acf_")) {
    // The second threshold is 1/e, the same value the crossing test uses for its 1/e cases.
    const double threshold = name.starts_with("firstZero") ? 0.0 : 0.36787944117144233;
    const Crossing c = bf_point_of_crossing(y, threshold);
    return name.ends_with("_tau") ? static_cast<double>(c.tau) : c.point;
  }
  // Whatever remains is AC_k: substr(3) of "AC_12" is "12", so lag 12.
  return co_autocorr_at(y, std::stoul(name.substr(3)));
}

TEST(HctsaAutocorrelationTable, NamesInListOrder) {
  const Table t = autocorrelation_table();
  ASSERT_EQ(t.outputs.size(), kNames.size());
  // 115 + i maps the index back to the position in the hctsa list.
  for (std::size_t i = 0; i < kNames.size(); ++i) EXPECT_EQ(t.outputs[i].name, kNames[i]) << "position " << 115 + i;
  // One autocorrelation for AC_k and the crossings, one call for the AC_nl entries.
  ASSERT_EQ(t.calls.size(), 2u);
  for (const Call& c : t.calls) EXPECT_EQ(c.input, Input::AsGiven);
}

TEST(HctsaAutocorrelationTable, EveryOutputEqualsItsEntryAlone) {
  const Table t = autocorrelation_table();
  const Plan plan(t, Normalization::WholeSeries);
  std::vector<double> parallel(plan.size()), serial(plan.size());
  for (const auto& c : correlation_cases()) {
    SCOPED_TRACE(c.why);
    // Normalisation is off, so entry_alone on the raw c.y is the matching reference. ASSERT stops
    // a case at its first differing output.
    plan.evaluate(c.y, false, parallel);
    plan.evaluate_serial(c.y, false, serial);
    for (std::size_t i = 0; i < plan.size(); ++i) {
      ASSERT_TRUE(same_bits(parallel[i], entry_alone(kNames[i], c.y))) << kNames[i] << " " << parallel[i];
      ASSERT_TRUE(same_bits(serial[i], parallel[i])) << kNames[i];
    }
  }
}

}  // namespace
}  // namespace tessaly
