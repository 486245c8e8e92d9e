// The catalogue: every module entry, in registration order. One row per Python
// function gives its name, parameters with their kinds and defaults, the number of
// required leading parameters, and what it computes. Method definitions, text
// signatures, argument matching and __all__ all come from this table.
#include "module/catalogue.h"

#include <array>
#include <iterator>
#include <utility>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "catchamouse16/sy_slidingwindow.h"
#include "helpers/common/numeric.h"
#include "module/pyref.h"
#include "module/result_types.h"
#include "parallel/common/cumulative.h"
#include "parallel/plan.h"
#include "tsfeatures/pacf_features.h"
#include "tsfeatures/tsfeatures_table.h"

namespace tessaly::py {
namespace {

// ---- parameters ----------------------------------------------------------------

constexpr Param kY{"y", Kind::Series, nullptr};
constexpr Param kSeries{"series", Kind::Series, nullptr};
constexpr Param kNormalize{"normalize", Kind::OptionalBool, "None"};
constexpr Param kNormalizeRequired{"normalize", Kind::OptionalBool, nullptr};
constexpr Param kCatch24{"catch24", Kind::OptionalBool, "None"};
constexpr Param kValueColumn{"value_column_name", Kind::OptionalString, "None"};
constexpr Param kFreqOne{"freq", Kind::OptionalUInt, "1"};
constexpr Param kFreqNone{"freq", Kind::OptionalUInt, "None"};
constexpr Param kFreqInt32{"freq", Kind::Int32, "1"};
constexpr Param kLags{"lags", Kind::UInt, "12"};
constexpr Param kDemean{"demean", Kind::Bool, "True"};

// ---- table outputs -----------------------------------------------------------------

// An output name as a template argument.
template <std::size_t N>
struct Name {
  char text[N];
  constexpr Name(const char (&s)[N]) {  // NOLINT(google-explicit-constructor)
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// One output of a fixed table, run alone as a single-feature function runs it; its
// plan is built on first use.
template <const Table& (*T)(), Name N>
double table_output(std::span<const double> y, bool normalize) {
  static const Plan plan(T(), Normalization::PerFeature, {T().index_of(N.text)});
  double value = 0.0;
  plan.evaluate_serial(y, normalize, {&value, 1});
  return value;
}

template <const Table& (*T)(), Name N>
double raw_table_output(std::span<const double> y) {
  return table_output<T, N>(y, false);
}

// The tsfeatures outputs that take no option read the table of any options.
const Table& tsfeatures_fixed() {
  static const Table table = tsfeatures_table({1, 12, true});
  return table;
}

// One output of the tsfeatures table for these options.
double tsfeatures_output(std::string_view name, std::span<const double> y, const TSFeaturesOptions& options) {
  const Table table = tsfeatures_table(options);
  const Plan plan(table, Normalization::WholeSeries, {table.index_of(name)});
  double value = 0.0;
  plan.evaluate_serial(y, false, {&value, 1});
  return value;
}

// ---- row builders ----------------------------------------------------------------

using NormalizedFeature = double (*)(std::span<const double>, bool);
using PlainFeature = double (*)(std::span<const double>);

// What an absent or None normalize means for a row.
inline constexpr bool kNormalizes = true;
inline constexpr bool kKeepsRaw = false;

template <NormalizedFeature F, bool kByDefault>
PyObject* invoke_normalized(const Args& a) {
  return to_float(F(a.series(), a.flag(1, kByDefault)));
}

template <PlainFeature F>
PyObject* invoke_plain(const Args& a) {
  return to_float(F(a.series()));
}

constexpr const char* kValueColumnDefault = "VALUE";

// A freq of 0 has no seasonal window; refused where it reaches stability or lumpiness.
bool valid_freq(const std::optional<std::uint64_t>& freq) {
  if (freq && *freq == 0) {
    PyErr_SetString(PyExc_ValueError, "freq must be at least 1");
    return false;
  }
  return true;
}

bool at_least_one(std::uint64_t value, const char* name) {
  if (value == 0) {
    PyErr_Format(PyExc_ValueError, "%s must be at least 1", name);
    return false;
  }
  return true;
}

// ---- aggregate and special rows ---------------------------------------------------

PyObject* catch22_all(const Args& a) {
  const Plan& plan = catch22_plan(a.flag(2, false));
  std::vector<double> values(plan.size());
  plan.evaluate(a.series(), a.flag(1, true), values);
  return make_named_values(ClassId::Catch22Result, plan.names(), std::move(values));
}

PyObject* catch22_cumulative(const Args& a) {
  auto table =
      cumulative_extract(catch22_plan(a.flag(2, false)), a.series(), a.flag(1, true), a.text(3, kValueColumnDefault));
  return make_cumulative(std::move(table.feature_names), std::move(table.rows));
}

PyObject* sliding_window(const Args& a) {
  const std::uint64_t num_seg = a.uint(3, 0);
  const std::uint64_t inc_move = a.uint(4, 0);
  if (!at_least_one(num_seg, "num_seg") || !at_least_one(inc_move, "inc_move")) return nullptr;
  const std::string window_stat = a.text(1, "");
  const std::string across = a.text(2, "");
  // Only these statistics are defined; any other name gives NaN.
  if ((window_stat != "mean" && window_stat != "std") || across != "std") return to_float(kNaN);
  const SlidingWindowParams p{window_stat == "mean" ? WindowStat::Mean : WindowStat::Std, AcrossStat::Std, num_seg,
                              inc_move};
  return to_float(evaluate_call(make_call(&sy_slidingwindow, p, 1, Input::OwnZscore), a.series(), a.flag(5, false))[0]);
}

template <Name N>
PyObject* seasonal(const Args& a) {
  const auto freq = a.optional_uint(1, 1);
  if (!valid_freq(freq)) return nullptr;
  return to_float(tsfeatures_output(N.text, a.series(), {freq, 12, true}));
}

PyObject* pacf_dict(const Args& a) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return nullptr;
  for (const auto& [name, value] : pacf_feature_pairs(a.series(), {a.optional_uint(1, 1)})) {
    Ref key = Ref::steal(to_str(name));
    Ref number = Ref::steal(to_float(value));
    if (PyDict_SetItem(dict.get(), key.get(), number.get()) < 0) return nullptr;
  }
  return dict.release();
}

PyObject* arch(const Args& a) {
  return to_float(tsfeatures_output("arch_lm", a.series(), {1, a.uint(1, 12), a.flag(2, true)}));
}

TSFeaturesOptions tsfeatures_options(const Args& a, std::size_t first, std::optional<std::uint64_t> freq_if_absent) {
  return {a.optional_uint(first, freq_if_absent), a.uint(first + 1, 12), a.flag(first + 2, true)};
}

PyObject* tsfeatures_all(const Args& a) {
  const auto options = tsfeatures_options(a, 2, 1);
  if (!valid_freq(options.freq)) return nullptr;
  const Table table = tsfeatures_table(options);
  const Plan plan(table, Normalization::WholeSeries);
  std::vector<double> values(plan.size());
  plan.evaluate(a.series(), a.flag(1, false), values);
  return make_named_values(ClassId::TSFeaturesResult, plan.names(), std::move(values));
}

PyObject* tsfeatures_cumulative(const Args& a) {
  const auto options = tsfeatures_options(a, 2, std::nullopt);
  if (!valid_freq(options.freq)) return nullptr;
  const Table table = tsfeatures_table(options);
  const Plan plan(table, Normalization::WholeSeries);
  auto cumulative = cumulative_extract(plan, a.series(), a.flag(1, false), a.text(5, kValueColumnDefault));
  return make_cumulative(std::move(cumulative.feature_names), std::move(cumulative.rows));
}

constexpr Entry row(const char* name, std::initializer_list<Param> params, std::size_t required, Invoke invoke) {
  Entry e;
  e.name = name;
  std::size_t i = 0;
  for (const Param& p : params) e.params[i++] = p;
  e.param_count = params.size();
  e.required = required;
  e.invoke = invoke;
  return e;
}

// f(y, normalize=None): an output of a fixed table.
template <const Table& (*T)(), Name N, bool kByDefault>
constexpr Entry normalized(const char* name) {
  return row(name, {kY, kNormalize}, 1, &invoke_normalized<&table_output<T, N>, kByDefault>);
}

// f(y): an output of a fixed table, never normalised.
template <const Table& (*T)(), Name N>
constexpr Entry plain(const char* name) {
  return row(name, {kY}, 1, &invoke_plain<&raw_table_output<T, N>>);
}

// ---- the table -------------------------------------------------------------------

constexpr Entry kEntries[] = {
    class_entry(ClassId::Catch22Result, "Catch22Result"),
    class_entry(ClassId::CumulativeFeatures, "CumulativeFeatures"),

    // catch22 family
    row("catch22_all_f", {kY, kNormalize, kCatch24}, 1, catch22_all),
    normalized<&catch22_table, "CO_trev_1_num", kNormalizes>("co_trev_1_num_f"),
    normalized<&catch22_table, "CO_f1ecac", kNormalizes>("co_f1ecac_f"),
    normalized<&catch22_table, "CO_FirstMin_ac", kNormalizes>("co_first_min_ac_f"),
    normalized<&catch22_table, "CO_HistogramAMI_even_2_5", kNormalizes>("co_histogram_ami_even_2_5_f"),
    normalized<&catch22_table, "MD_hrv_classic_pnn40", kNormalizes>("md_hrv_classic_pnn40_f"),
    plain<&catch22_table, "DN_Spread_Std">("dn_spread_std_f"),
    normalized<&catch22_table, "SB_BinaryStats_diff_longstretch0", kNormalizes>("sb_binarystats_diff_longsstretch0_f"),
    normalized<&catch22_table, "SB_BinaryStats_mean_longstretch1", kNormalizes>("sb_binarystats_mean_longstretch1_f"),
    normalized<&catch22_table, "SB_TransitionMatrix_3ac_sumdiagcov", kNormalizes>(
        "sb_transitionmatrix_3ac_sumdiagcov_f"),
    normalized<&catch22_table, "PD_PeriodicityWang_th0_01", kNormalizes>("pd_periodicitywang_f"),
    normalized<&catch22_table, "CO_Embed2_Dist_tau_d_expfit_meandiff", kNormalizes>(
        "co_embed2_dist_tau_d_expfit_meandiff_f"),
    normalized<&catch22_table, "IN_AutoMutualInfoStats_40_gaussian_fmmi", kNormalizes>(
        "in_automutualinfostats_40_gaussian_fmmi_f"),
    normalized<&catch22_table, "FC_LocalSimple_mean1_tauresrat", kNormalizes>("fc_localsimple_mean1_tauresrat_f"),
    normalized<&catch22_table, "FC_LocalSimple_mean3_stderr", kNormalizes>("fc_localsimple_mean3_stderr_f"),
    normalized<&catch22_table, "DN_OutlierInclude_p_001_mdrmd", kNormalizes>("dn_outlierinclude_p_001_mdrmd_f"),
    normalized<&catch22_table, "DN_OutlierInclude_n_001_mdrmd", kNormalizes>("dn_outlierinclude_n_001_mdrmd_f"),
    normalized<&catch22_table, "SP_Summaries_welch_rect_area_5_1", kNormalizes>("sp_summaries_welch_rect_area_5_1_f"),
    normalized<&catch22_table, "SP_Summaries_welch_rect_centroid", kNormalizes>("sp_summaries_welch_rect_centroid_f"),
    normalized<&catch22_table, "SB_MotifThree_quantile_hh", kNormalizes>("sb_motifthree_quantile_hh_f"),
    normalized<&catch22_table, "SC_FluctAnal_2_dfa_50_1_2_logi_prop_r1", kNormalizes>(
        "sc_fluctanal_2_dfa_50_1_2_logi_prop_r1_f"),
    normalized<&catch22_table, "SC_FluctAnal_2_rsrangefit_50_1_logi_prop_r1", kNormalizes>(
        "sc_fluctanal_2_rsrangefit_50_1_2_logi_prop_r1_f"),
    row("extract_catch22_features_cumulative_f", {kSeries, kNormalize, kCatch24, kValueColumn}, 1, catch22_cumulative),

    // catchaMouse16 family
    normalized<&catchamouse16_table, "SY_DriftingMean50_min", kKeepsRaw>("sy_driftingmean50_min_f"),
    row("sy_slidingwindow_f",
        {kY,
         {"window_stat", Kind::String},
         {"across_win_stat", Kind::String},
         {"num_seg", Kind::UInt},
         {"inc_move", Kind::UInt},
         kNormalizeRequired},
        6, sliding_window),
    row("st_localextrema_n100_diffmaxabsmin_f", {kY, kNormalizeRequired}, 2,
        &invoke_normalized<&table_output<&catchamouse16_table, "ST_LocalExtrema_n100_diffmaxabsmin">, kKeepsRaw>),
    normalized<&catchamouse16_table, "PH_Walker_momentum_5_w_momentumzcross", kKeepsRaw>(
        "ph_walker_momentum_5_w_momentumzcross_f"),
    normalized<&catchamouse16_table, "PH_Walker_biasprop_05_01_sw_meanabsdiff", kKeepsRaw>(
        "ph_walker_biasprop_05_01_sw_meanabsdiff_f"),
    normalized<&catchamouse16_table, "IN_AutoMutualInfoStats_diff_20_gaussian_ami8", kKeepsRaw>(
        "in_automutualinfostats_diff_20_gaussian_ami8_f"),
    normalized<&catchamouse16_table, "FC_LoopLocalSimple_mean_stderr_chn", kKeepsRaw>(
        "fc_looplocalsimple_mean_stderr_chn_f"),
    normalized<&catchamouse16_table, "CO_TranslateShape_Circle_35_Pts_StatAv4_M", kKeepsRaw>(
        "co_translateshape_circle_35_pts_statav4_m_f"),
    normalized<&catchamouse16_table, "CO_TranslateShape_Circle_35_Pts_Std", kKeepsRaw>(
        "co_translateshape_circle_35_pts_std_f"),
    normalized<&catchamouse16_table, "CO_HistogramAMI_Even_10_1", kNormalizes>("co_histogram_ami_even_10_1_f"),
    normalized<&catchamouse16_table, "CO_HistogramAMI_Even_10_3", kNormalizes>("co_histogram_ami_even_10_3_f"),
    normalized<&catchamouse16_table, "CO_HistogramAMI_Even_2_3", kNormalizes>("co_histogram_ami_even_2_3_f"),
    normalized<&catchamouse16_table, "CO_AddNoise_1_Even_10_AMI_At_10", kNormalizes>(
        "co_addnoise_1_even_10_ami_at_10_f"),
    normalized<&catchamouse16_table, "AC_NL_035", kNormalizes>("ac_nl_035_f"),
    normalized<&catchamouse16_table, "AC_NL_036", kNormalizes>("ac_nl_036_f"),
    normalized<&catchamouse16_table, "AC_NL_112", kNormalizes>("ac_nl_112_f"),
    normalized<&catchamouse16_table, "DN_RemovePoints_AbsClose_05_AC2Rat", kNormalizes>(
        "dn_removepoints_absclose_05_ac2rat_f"),
    normalized<&catchamouse16_table, "SC_FluctAnal_2_DFA_50_2_Logi_R2_SE2", kNormalizes>(
        "sc_fluctanal_2_dfa_50_2_logi_r2_se2_f"),

    class_entry(ClassId::TSFeaturesResult, "TSFeaturesResult"),

    // tsfeatures family
    plain<&tsfeatures_fixed, "crossing_points">("crossing_points_f"),
    plain<&tsfeatures_fixed, "entropy">("entropy_f"),
    plain<&tsfeatures_fixed, "flat_spots">("flat_spots_f"),
    row("lumpiness_f", {kY, kFreqOne}, 1, seasonal<"lumpiness">),
    row("stability_f", {kY, kFreqOne}, 1, seasonal<"stability">),
    plain<&tsfeatures_fixed, "hurst">("hurst_f"),
    plain<&tsfeatures_fixed, "nonlinearity">("nonlinearity_f"),
    row("pacf_features_f", {kY, kFreqOne}, 1, pacf_dict),
    row("unitroot_kpss_f", {kY, kFreqInt32}, 1, &invoke_plain<&raw_table_output<&tsfeatures_fixed, "unitroot_kpss">>),
    row("unitroot_pp_f", {kY, kFreqInt32}, 1, &invoke_plain<&raw_table_output<&tsfeatures_fixed, "unitroot_pp">>),
    row("arch_stat_f", {kY, kLags, kDemean}, 1, arch),
    row("tsfeatures_all_f", {kY, kNormalize, kFreqOne, kLags, kDemean}, 1, tsfeatures_all),
    row("extract_tsfeatures_cumulative_f", {kSeries, kNormalize, kFreqNone, kLags, kDemean, kValueColumn}, 1,
        tsfeatures_cumulative),
};

template <std::size_t I>
PyObject* entry_point(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return call(kEntries[I], args, nargs, kwnames);
}

template <std::size_t... I>
constexpr std::array<FastCallWithKeywords, sizeof...(I)> entry_points(std::index_sequence<I...>) {
  return {&entry_point<I>...};
}

constexpr auto kEntryPoints = entry_points(std::make_index_sequence<std::size(kEntries)>{});

}  // namespace

std::span<const Entry> catalogue() { return kEntries; }

FastCallWithKeywords trampoline(std::size_t i) { return kEntryPoints.at(i); }

}  // namespace tessaly::py
