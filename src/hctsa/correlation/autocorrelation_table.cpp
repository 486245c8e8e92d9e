/*
 * Registers the hctsa autocorrelation outputs on a TableBuilder. One co_autocorr call serves the
 * linear lags and both threshold crossings. One co_nonlinearautocorr call serves every AC_nl
 * entry, whose lags are parsed from its name. Outputs are added in list order: the AC lags, then
 * the AC_nl entries, then the crossing tau and point pairs, which read the call slots that follow
 * the lags.
 */
#include "hctsa/correlation/autocorrelation_table.h"

#include <string>
#include <string_view>

#include "hctsa/correlation/co_autocorr.h"
#include "hctsa/correlation/co_nonlinearautocorr.h"
#include "helpers/internal_error.h"

namespace tessaly {
namespace {

// The AC_nl entries in list order: the digits are the lags, one per digit.
constexpr std::string_view kNonlinearNames[] = {
    "12",           "12_abs", "123",    "1234", "1234_abs", "12345", "123456", "123456_abs", "1234567",  "12345678",
    "12345678_abs", "13",     "13_abs", "24",   "24_abs",   "135",   "246",    "1357",       "1357_abs", "2468",
    "2468_abs",     "124",    "134",    "14",   "14_abs",   "11",    "11_abs", "22",         "22_abs",   "33",
    "33_abs",       "44",     "44_abs", "55",   "55_abs",   "66",    "66_abs", "011",        "022",      "033",
    "044",          "055",    "066",    "001",  "002",      "003",   "004",    "005",        "006",      "012",
    "013",          "023",    "014",    "024",  "034",      "015",   "025",    "035",        "045",      "016",
    "026",          "036",    "046",    "056",  "112",      "113",   "122",    "133",        "223",      "233",
};

// Besides the names ending in "_abs", these three average absolute products.
constexpr std::string_view kAbsoluteWithoutSuffix[] = {"022", "044", "066"};

// Stripped from a name before its digits are read.
constexpr std::string_view kAbsSuffix = "_abs";

struct CrossingEntry {
  std::string_view name;
  // Level whose first crossing is searched for; each entry adds a tau slot and a point slot to the
  // call.
  double threshold;
};

// The crossing of zero and of 1/e.
constexpr CrossingEntry kCrossings[] = {
    {"firstZero_acf", 0.0},
    {"firstCrossing_1e_acf", 0.36787944117144233},
};

}  // namespace

void add_hctsa_autocorrelation(TableBuilder& b) {
  // AC_1 ... AC_40 without lag 13, then AC_52: one autocorrelation for these and the
  // crossings.
  AutocorrParams ac;
  // The 39 lags here plus 52 below make 40 lag slots, 0 ... 39.
  for (std::uint32_t lag = 1; lag <= 40; ++lag)
    if (lag != 13) ac.lags.push_back(lag);
  ac.lags.push_back(52);
  for (const CrossingEntry& c : kCrossings) ac.thresholds.push_back(c.threshold);
  const auto lag_count = static_cast<std::uint32_t>(ac.lags.size());
  // Each threshold fills two slots after the lags, so the width is 40 + 2 * 2 = 44.
  const auto ac_width = static_cast<std::uint32_t>(lag_count + 2 * ac.thresholds.size());
  // Copied because ac is moved into the call on the next line and the output names still need its
  // lags.
  const std::vector<std::uint32_t> lags = ac.lags;
  const auto ac_call = b.add(make_call(&co_autocorr, std::move(ac), ac_width, Input::AsGiven, 4));
  for (std::uint32_t i = 0; i < lag_count; ++i) b.output("AC_" + std::to_string(lags[i]), ac_call, i);

  hctsa::NonlinearAutocorrParams nl;
  std::vector<std::string> nl_names;
  std::vector<std::uint32_t> nl_slots;
  for (const std::string_view name : kNonlinearNames) {
    bool abs = name.ends_with(kAbsSuffix);
    const std::string_view digits = abs ? name.substr(0, name.size() - kAbsSuffix.size()) : name;
    for (const std::string_view a : kAbsoluteWithoutSuffix) abs = abs || name == a;
    hctsa::NonlinearLags lags;
    check(!digits.empty() && digits.size() <= lags.lag.size(), "AC_nl entry with too many lags");
    for (const char d : digits) {
      check(d >= '0' && d <= '9', "AC_nl lag is not a digit");
      lags.lag[lags.count++] = static_cast<std::uint8_t>(d - '0');
    }
    // nl.add returns the slot this entry reads. For example, "1357_abs" gives lags 1, 3, 5, 7 with
    // abs set, and "022" gives 0, 2, 2 with abs set through kAbsoluteWithoutSuffix.
    nl_slots.push_back(nl.add(lags, abs));
    nl_names.push_back("AC_nl_" + std::string(name));
  }
  const std::uint32_t nl_width = nl.width;
  const auto nl_call = b.add(make_call(&hctsa::co_nonlinearautocorr, std::move(nl), nl_width, Input::AsGiven, 2));
  for (std::size_t i = 0; i < nl_names.size(); ++i) b.output(std::move(nl_names[i]), nl_call, nl_slots[i]);

  // The crossings follow the lags in co_autocorr's output, so firstZero takes slots 40 and 41 and
  // the 1/e crossing takes 42 and 43. They are registered after AC_nl to keep list order.
  std::uint32_t slot = lag_count;
  for (const CrossingEntry& c : kCrossings) {
    b.output(std::string(c.name) + "_tau", ac_call, slot++);
    b.output(std::string(c.name) + "_point", ac_call, slot++);
  }
}

}  // namespace tessaly
