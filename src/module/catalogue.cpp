// The catalogue: every module entry, in registration order. One row per Python
// function gives its name, its parameters with their kinds and typed defaults, and
// the pure C++ function that computes its result: an output of a family table for
// the single features, an aggregate or a cumulative extraction for the others.
// Method definitions, text signatures, argument matching and __all__ all come from
// this table.
#include "module/catalogue.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "catchamouse16/sy_slidingwindow.h"
#include "hctsa/distribution/distribution_singles.h"
#include "hctsa/hctsa_table.h"
#include "helpers/numeric.h"
#include "parallel/combined_table.h"
#include "parallel/cumulative.h"
#include "parallel/plan.h"
#include "tsfeatures/pacf_features.h"
#include "tsfeatures/tsfeatures_table.h"

namespace tessaly::py {
namespace {

// ---- parameters ---------------------------------------------------------------------

constexpr Param kY = series("y");
// The cumulative extractions take their series under the keyword series, while the other functions
// name it y.
constexpr Param kSeries = series("series");
// What an absent or None normalize means differs between functions.
constexpr Param kNormalize = tristate("normalize", true);
// Same keyword as kNormalize, but an absent or None value means false, so the series is used as
// given; the tsfeatures aggregates and most catchaMouse16 single features take this one.
constexpr Param kKeepRaw = tristate("normalize", false);
// Taken only by sy_slidingwindow_f and st_localextrema_n100_diffmaxabsmin_f; its default is false,
// like kKeepRaw, but it is built with required_tristate rather than tristate.
constexpr Param kNormalizeRequired = required_tristate("normalize", false);
// compute_hctsa_parallel_f alone takes normalize as a required boolean, so None is not one of its
// accepted values.
constexpr Param kNormalizeBoolean = required_boolean("normalize");
// Defaults of the family switches: catch24 and hctsa are off unless given, catchamouse16 is on
// unless given.
constexpr Param kCatch24 = tristate("catch24", false);
constexpr Param kCatchamouse16 = tristate("catchamouse16", true);
constexpr Param kHctsaFlag = tristate("hctsa", false);
// The column name handed to cumulative_extract when the caller gives none; the default is "VALUE".
constexpr Param kValueColumn = optional_text("value_column_name", "VALUE");
// Absent means 1, None means no seasonal period.
constexpr Param kFreq = optional_uint("freq", 1).positive();
// The same default of 1 as kFreq but without positive(), so pacf_features_f keeps freq values the
// positive() check would refuse.
constexpr Param kPacfFreq = optional_uint("freq", 1);
// Absent or None: no seasonal period.
constexpr Param kCumulativeFreq = optional_uint("freq", std::nullopt).positive();
// The combined functions share the cumulative rule: an absent freq means no seasonal period,
// unlike the single tsfeatures functions, where it means 1.
constexpr Param kCombinedFreq = kCumulativeFreq;
// Converted (and so checked) but not used by the unit-root tests.
constexpr Param kUnitRootFreq = int32("freq", 1);
// Unsigned lags defaulting to 12 and demean defaulting to true; tsfeatures_options falls back to
// these same defaults for functions that do not expose them.
constexpr Param kLags = unsigned_int("lags", 12);
constexpr Param kDemean = boolean("demean", true);

// ---- single features: outputs of family tables -----------------------------------------

// An output name as a template argument.
template <std::size_t N>
struct Name {
  // Holds the whole literal including its terminating NUL, since N counts it: "hurst" gives N = 6,
  // and text can then be passed to index_of as a C string.
  char text[N];
  // Implicit on purpose, so a bare string literal can stand as the template argument, as in
  // feature<kC22, "CO_f1ecac">; the loop copies because arrays cannot be initialised from another
  // array in a constant expression.
  constexpr Name(const char (&s)[N]) {  // NOLINT(google-explicit-constructor)
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// Output N of table T, its call run alone on the calling thread; normalize
// z-scores the call's input as the family does. The plan is built on first use.
template <const Table& (*T)(), Name N>
double output(std::span<const double> y, bool normalize) {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Plan& plan = *new Plan(T(), Normalization::PerFeature, {T().index_of(N.text)});
  // Each instantiation (T, N) has its own static plan, built once through the language's
  // thread-safe static initialisation and holding only output N, so evaluate_serial fills exactly
  // the one slot given here.
  double value = 0.0;
  plan.evaluate_serial(y, normalize, {&value, 1});
  return value;
}

// The evaluation function for single features with no normalize parameter: it always passes false,
// so the series is read as given.
template <const Table& (*T)(), Name N>
double raw_output(std::span<const double> y) {
  return output<T, N>(y, false);
}

// f(y, normalize=None): `normalize` says what an absent or None value means.
template <const Table& (*T)(), Name N>
constexpr Entry feature(const char* name, Param normalize) {
  // function<> binds the Python parameters in order, y then normalize, onto output's (span, bool)
  // parameters; the normalize Param supplies the default for an absent or None value.
  return function<&output<T, N>>(name, {kY, normalize});
}

// f(y): never normalised.
template <const Table& (*T)(), Name N>
constexpr Entry feature(const char* name) {
  return function<&raw_output<T, N>>(name, {kY});
}

// The tsfeatures table for the options of a single tsfeatures function; options a
// function does not take have their defaults.
TSFeaturesOptions tsfeatures_options(std::optional<std::uint64_t> freq = kFreq.uint, std::uint64_t lags = kLags.uint,
                                     bool demean = kDemean.flag) {
  // Aggregate order is freq, lags, demean, the order TSFeaturesOptions is built with everywhere in
  // this file.
  return {freq, lags, demean};
}

// The tsfeatures outputs that depend on no option read the table of the defaults.
const Table& tsfeatures_defaults() {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Table& table = *new Table(tsfeatures_table(tsfeatures_options()));
  // Built from the parameter defaults alone (freq 1, lags 12, demean true); the single features
  // listed with kTs read their output from it no matter what options other calls use.
  return table;
}

// One output of the tsfeatures table for these options.
double tsfeatures_output(std::string_view name, std::span<const double> y, const TSFeaturesOptions& options) {
  // plans->each has one plan per table output, indexed like the table, so index_of(name) selects a
  // plan that computes this output alone; normalize is false because single tsfeatures functions
  // never normalise.
  const auto plans = tsfeatures_plans(options);
  double value = 0.0;
  plans->each[plans->table.index_of(name)].evaluate_serial(y, false, {&value, 1});
  return value;
}

// Only freq reaches the options; lags and demean keep their defaults.
double lumpiness_f(std::span<const double> y, std::optional<std::uint64_t> freq) {
  return tsfeatures_output("lumpiness", y, tsfeatures_options(freq));
}

// Only freq reaches the options, as for lumpiness_f.
double stability_f(std::span<const double> y, std::optional<std::uint64_t> freq) {
  return tsfeatures_output("stability", y, tsfeatures_options(freq));
}

// arch_stat_f takes no freq, so it is fixed at kFreq's default while lags and demean come from the
// caller.
double arch_stat_f(std::span<const double> y, std::uint64_t lags, bool demean) {
  return tsfeatures_output("arch_lm", y, tsfeatures_options(kFreq.uint, lags, demean));
}

// The freq argument is converted and checked by its Param, then ignored; the output is read from
// the defaults table.
template <Name N>
double unit_root_f(std::span<const double> y, std::int32_t /*freq*/) {
  return output<&tsfeatures_defaults, N>(y, false);
}

// The partial-autocorrelation group as a dict; seas_pacf only where it is defined.
Pairs pacf_features_f(std::span<const double> y, std::optional<std::uint64_t> freq) {
  // Returns name/value pairs rather than one double; the entry's function<> builds the Python
  // result from them.
  return pacf_feature_pairs(y, {freq});
}

// Any statistic it does not know gives NaN.
double sy_slidingwindow_f(std::span<const double> y, std::string_view window_stat, std::string_view across_win_stat,
                          std::uint64_t num_seg, std::uint64_t inc_move, bool normalize) {
  // Validates the two statistic names and the segment counts together; the result is empty for a
  // statistic it does not know.
  const auto params = sliding_window_params(window_stat, across_win_stat, num_seg, inc_move);
  // Gives NaN rather than raising for an unknown statistic, so a caller sees a value and no error.
  if (!params) return kNaN;
  // The parameters vary from call to call, so a one-output call of sy_slidingwindow is built each
  // time instead of a cached plan, and [0] is its only value.
  return evaluate_call(make_call(&sy_slidingwindow, *params, 1, Input::OwnZscore), y, normalize)[0];
}

// ---- aggregates and cumulative extraction ---------------------------------------------

NamedValues evaluate(ClassId cls, const Plan& plan, std::span<const double> y, bool normalize) {
  // Names come from the plan and values start as a zero vector of the same length, which
  // plan.evaluate then fills in place, so names and values stay aligned by index.
  NamedValues out{cls, plan.names(), std::vector<double>(plan.size())};
  plan.evaluate(y, normalize, out.values);
  return out;
}

// catch22_plan chooses its plan from the catch24 flag; the result is tagged as a Catch22Result.
NamedValues catch22_all_f(std::span<const double> y, bool normalize, bool catch24) {
  return evaluate(ClassId::Catch22Result, catch22_plan(catch24), y, normalize);
}

CumulativeTable extract_catch22_features_cumulative_f(std::span<const double> series, bool normalize, bool catch24,
                                                      std::string_view value_column) {
  // The column name is copied into a std::string because cumulative_extract keeps it beyond this
  // view.
  return cumulative_extract(catch22_plan(catch24), series, normalize, std::string(value_column));
}

NamedValues tsfeatures_all_f(std::span<const double> y, bool normalize, std::optional<std::uint64_t> freq,
                             std::uint64_t lags, bool demean) {
  // ->all is the plan over every tsfeatures output for these options, whereas ->each holds the
  // one-output plans the single functions use.
  return evaluate(ClassId::TSFeaturesResult, tsfeatures_plans({freq, lags, demean})->all, y, normalize);
}

CumulativeTable extract_tsfeatures_cumulative_f(std::span<const double> series, bool normalize,
                                                std::optional<std::uint64_t> freq, std::uint64_t lags, bool demean,
                                                std::string_view value_column) {
  return cumulative_extract(tsfeatures_plans({freq, lags, demean})->all, series, normalize, std::string(value_column));
}

// The hctsa list, the series z-scored once when asked.
NamedValues compute_hctsa_parallel_f(std::span<const double> y, bool normalize) {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Plan& plan = *new Plan(hctsa_table(), Normalization::WholeSeries);
  return evaluate(ClassId::HCTSAResult, plan, y, normalize);
}

NamedValues combined_all_f(std::span<const double> y, bool normalize, bool catch24, bool catchamouse16, bool hctsa,
                           std::optional<std::uint64_t> freq, std::uint64_t lags, bool demean) {
  // The options nest the tsfeatures options as the last member, in freq, lags, demean order, after
  // the three family switches.
  const auto combined = combined_plan({catch24, catchamouse16, hctsa, {freq, lags, demean}});
  return evaluate(ClassId::CombinedResult, combined->plan, y, normalize);
}

CumulativeTable extract_combined_features_cumulative_f(std::span<const double> series, bool normalize, bool catch24,
                                                       bool catchamouse16, bool hctsa,
                                                       std::optional<std::uint64_t> freq, std::uint64_t lags,
                                                       bool demean, std::string_view value_column) {
  // Built from the same options layout as combined_all_f, so both functions see the same outputs
  // for the same arguments.
  const auto combined = combined_plan({catch24, catchamouse16, hctsa, {freq, lags, demean}});
  return cumulative_extract(combined->plan, series, normalize, std::string(value_column));
}

// ---- the table ------------------------------------------------------------------------

constexpr auto kC22 = &catch22_table;
// Table getters used as template arguments of feature<>; each is a function returning a const
// Table&.
constexpr auto kCm16 = &catchamouse16_table;
// The tsfeatures single features read the defaults table, not a table built for any caller's
// options.
constexpr auto kTs = &tsfeatures_defaults;
// The hctsa single features use the table of singles, not the full hctsa_table that
// compute_hctsa_parallel_f evaluates.
constexpr auto kHctsa = &hctsa_singles_table;

// The position of each entry here is the index trampoline takes and the index module.cpp uses for
// its method definitions; entries made by class_entry have no compute function and are registered
// as classes, so each class entry comes before the functions that return its instances.
constexpr Entry kEntries[] = {
    class_entry(ClassId::Catch22Result, "Catch22Result"),
    class_entry(ClassId::CumulativeFeatures, "CumulativeFeatures"),

    // catch22 family
    function<&catch22_all_f>("catch22_all_f", {kY, kNormalize, kCatch24}),
    feature<kC22, "CO_trev_1_num">("co_trev_1_num_f", kNormalize),
    feature<kC22, "CO_f1ecac">("co_f1ecac_f", kNormalize),
    feature<kC22, "CO_FirstMin_ac">("co_first_min_ac_f", kNormalize),
    feature<kC22, "CO_HistogramAMI_even_2_5">("co_histogram_ami_even_2_5_f", kNormalize),
    feature<kC22, "MD_hrv_classic_pnn40">("md_hrv_classic_pnn40_f", kNormalize),
    feature<kC22, "DN_Spread_Std">("dn_spread_std_f"),
    feature<kC22, "SB_BinaryStats_diff_longstretch0">("sb_binarystats_diff_longsstretch0_f", kNormalize),
    feature<kC22, "SB_BinaryStats_mean_longstretch1">("sb_binarystats_mean_longstretch1_f", kNormalize),
    feature<kC22, "SB_TransitionMatrix_3ac_sumdiagcov">("sb_transitionmatrix_3ac_sumdiagcov_f", kNormalize),
    feature<kC22, "PD_PeriodicityWang_th0_01">("pd_periodicitywang_f", kNormalize),
    feature<kC22, "CO_Embed2_Dist_tau_d_expfit_meandiff">("co_embed2_dist_tau_d_expfit_meandiff_f", kNormalize),
    feature<kC22, "IN_AutoMutualInfoStats_40_gaussian_fmmi">("in_automutualinfostats_40_gaussian_fmmi_f", kNormalize),
    feature<kC22, "FC_LocalSimple_mean1_tauresrat">("fc_localsimple_mean1_tauresrat_f", kNormalize),
    feature<kC22, "FC_LocalSimple_mean3_stderr">("fc_localsimple_mean3_stderr_f", kNormalize),
    feature<kC22, "DN_OutlierInclude_p_001_mdrmd">("dn_outlierinclude_p_001_mdrmd_f", kNormalize),
    feature<kC22, "DN_OutlierInclude_n_001_mdrmd">("dn_outlierinclude_n_001_mdrmd_f", kNormalize),
    feature<kC22, "SP_Summaries_welch_rect_area_5_1">("sp_summaries_welch_rect_area_5_1_f", kNormalize),
    feature<kC22, "SP_Summaries_welch_rect_centroid">("sp_summaries_welch_rect_centroid_f", kNormalize),
    feature<kC22, "SB_MotifThree_quantile_hh">("sb_motifthree_quantile_hh_f", kNormalize),
    feature<kC22, "SC_FluctAnal_2_dfa_50_1_2_logi_prop_r1">("sc_fluctanal_2_dfa_50_1_2_logi_prop_r1_f", kNormalize),
    feature<kC22, "SC_FluctAnal_2_rsrangefit_50_1_logi_prop_r1">("sc_fluctanal_2_rsrangefit_50_1_2_logi_prop_r1_f",
                                                                 kNormalize),
    function<&extract_catch22_features_cumulative_f>("extract_catch22_features_cumulative_f",
                                                     {kSeries, kNormalize, kCatch24, kValueColumn}),

    // catchaMouse16 family
    feature<kCm16, "SY_DriftingMean50_min">("sy_driftingmean50_min_f", kKeepRaw),
    function<&sy_slidingwindow_f>("sy_slidingwindow_f",
                                  {kY, text("window_stat"), text("across_win_stat"), unsigned_int("num_seg").positive(),
                                   unsigned_int("inc_move").positive(), kNormalizeRequired}),
    feature<kCm16, "ST_LocalExtrema_n100_diffmaxabsmin">("st_localextrema_n100_diffmaxabsmin_f", kNormalizeRequired),
    feature<kCm16, "PH_Walker_momentum_5_w_momentumzcross">("ph_walker_momentum_5_w_momentumzcross_f", kKeepRaw),
    feature<kCm16, "PH_Walker_biasprop_05_01_sw_meanabsdiff">("ph_walker_biasprop_05_01_sw_meanabsdiff_f", kKeepRaw),
    feature<kCm16, "IN_AutoMutualInfoStats_diff_20_gaussian_ami8">("in_automutualinfostats_diff_20_gaussian_ami8_f",
                                                                   kKeepRaw),
    feature<kCm16, "FC_LoopLocalSimple_mean_stderr_chn">("fc_looplocalsimple_mean_stderr_chn_f", kKeepRaw),
    feature<kCm16, "CO_TranslateShape_Circle_35_Pts_StatAv4_M">("co_translateshape_circle_35_pts_statav4_m_f",
                                                                kKeepRaw),
    feature<kCm16, "CO_TranslateShape_Circle_35_Pts_Std">("co_translateshape_circle_35_pts_std_f", kKeepRaw),
    feature<kCm16, "CO_HistogramAMI_Even_10_1">("co_histogram_ami_even_10_1_f", kNormalize),
    feature<kCm16, "CO_HistogramAMI_Even_10_3">("co_histogram_ami_even_10_3_f", kNormalize),
    feature<kCm16, "CO_HistogramAMI_Even_2_3">("co_histogram_ami_even_2_3_f", kNormalize),
    feature<kCm16, "CO_AddNoise_1_Even_10_AMI_At_10">("co_addnoise_1_even_10_ami_at_10_f", kNormalize),
    feature<kCm16, "AC_NL_035">("ac_nl_035_f", kNormalize),
    feature<kCm16, "AC_NL_036">("ac_nl_036_f", kNormalize),
    feature<kCm16, "AC_NL_112">("ac_nl_112_f", kNormalize),
    feature<kCm16, "DN_RemovePoints_AbsClose_05_AC2Rat">("dn_removepoints_absclose_05_ac2rat_f", kNormalize),
    feature<kCm16, "SC_FluctAnal_2_DFA_50_2_Logi_R2_SE2">("sc_fluctanal_2_dfa_50_2_logi_r2_se2_f", kNormalize),

    class_entry(ClassId::TSFeaturesResult, "TSFeaturesResult"),

    // tsfeatures family
    feature<kTs, "crossing_points">("crossing_points_f"),
    feature<kTs, "entropy">("entropy_f"),
    feature<kTs, "flat_spots">("flat_spots_f"),
    function<&lumpiness_f>("lumpiness_f", {kY, kFreq}),
    function<&stability_f>("stability_f", {kY, kFreq}),
    feature<kTs, "hurst">("hurst_f"),
    feature<kTs, "nonlinearity">("nonlinearity_f"),
    function<&pacf_features_f>("pacf_features_f", {kY, kPacfFreq}),
    function<&unit_root_f<"unitroot_kpss">>("unitroot_kpss_f", {kY, kUnitRootFreq}),
    function<&unit_root_f<"unitroot_pp">>("unitroot_pp_f", {kY, kUnitRootFreq}),
    function<&arch_stat_f>("arch_stat_f", {kY, kLags, kDemean}),
    function<&tsfeatures_all_f>("tsfeatures_all_f", {kY, kKeepRaw, kFreq, kLags, kDemean}),
    function<&extract_tsfeatures_cumulative_f>("extract_tsfeatures_cumulative_f",
                                               {kSeries, kKeepRaw, kCumulativeFreq, kLags, kDemean, kValueColumn}),

    // hctsa family: single features, never normalised
    feature<kHctsa, "mean">("dn_mean_arithmetic_f"),
    feature<kHctsa, "median">("dn_median_f"),
    feature<kHctsa, "harmonic_mean">("dn_harmonic_mean_f"),
    feature<kHctsa, "geometric_mean">("dn_geometric_mean_f"),
    feature<kHctsa, "rms">("dn_rms_mean_f"),
    feature<kHctsa, "iqm_mean">("dn_iqm_mean_f"),
    feature<kHctsa, "midhinge">("dn_midhinge_mean_f"),
    feature<kHctsa, "DN_HistogramMode_5">("dn_histogrammode_5_f"),
    feature<kHctsa, "DN_HistogramMode_10">("dn_histogrammode_10_f"),
    feature<kHctsa, "DN_HistogramMode_12">("dn_histogrammode_12_f"),
    feature<kHctsa, "DN_HistogramMode_21">("dn_histogrammode_21_f"),
    feature<kHctsa, "DN_HistogramMode_52">("dn_histogrammode_52_f"),
    feature<kHctsa, "trimmed_mean_1">("dn_trimmed_mean_1_f"),
    feature<kHctsa, "trimmed_mean_5">("dn_trimmed_mean_5_f"),
    feature<kHctsa, "trimmed_mean_10">("dn_trimmed_mean_10_f"),
    feature<kHctsa, "trimmed_mean_25">("dn_trimmed_mean_25_f"),
    feature<kHctsa, "trimmed_mean_50">("dn_trimmed_mean_50_f"),
    function<&compute_hctsa_parallel_f>("compute_hctsa_parallel_f", {kY, kNormalizeBoolean}),

    class_entry(ClassId::CombinedResult, "CombinedResult"),

    // combined families
    function<&combined_all_f>("combined_all_f",
                              {kY, kNormalize, kCatch24, kCatchamouse16, kHctsaFlag, kCombinedFreq, kLags, kDemean}),
    function<&extract_combined_features_cumulative_f>(
        "extract_combined_features_cumulative_f",
        {kSeries, kNormalize, kCatch24, kCatchamouse16, kHctsaFlag, kCombinedFreq, kLags, kDemean, kValueColumn}),
};

template <std::size_t I>
PyObject* entry_point(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // call matches the positional and keyword arguments against the entry's parameters and runs its
  // compute function.
  return call(kEntries[I], args, nargs, kwnames);
}

template <std::size_t... I>
constexpr std::array<FastCallWithKeywords, sizeof...(I)> entry_points(std::index_sequence<I...>) {
  // Expands to {&entry_point<0>, ..., &entry_point<n-1>}, one pointer per entry, in entry order.
  return {&entry_point<I>...};
}

// Its size follows std::size(kEntries), so adding an entry adds its entry point with no other
// change.
constexpr auto kEntryPoints = entry_points(std::make_index_sequence<std::size(kEntries)>{});

}  // namespace

// A view of the static array, valid for the whole program.
std::span<const Entry> catalogue() { return kEntries; }

// at() throws std::out_of_range for any i not below the number of entries.
FastCallWithKeywords trampoline(std::size_t i) { return kEntryPoints.at(i); }

}  // namespace tessaly::py
