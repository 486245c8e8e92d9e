/*
 * Registers the catch22 feature calls in a TableBuilder, builds one shared table from them and
 * derives two plans from that table. The order of output registration fixes each output's index:
 * add_catch22 fills indices 0 to 19 and add_dn_spread_std adds index 20. catch22_plan depends on
 * DN_Spread_Std coming last, because it selects the catch22 outputs by index.
 */
#include "catch22/catch22_table.h"

#include <numeric>
#include <vector>

#include "catch22/co_embed2_dist_tau_d_expfit_meandiff.h"
#include "catch22/co_f1ecac.h"
#include "catch22/co_firstmin_ac.h"
#include "catch22/co_histogramami.h"
#include "catch22/co_trev_1_num.h"
#include "catch22/dn_outlierinclude.h"
#include "catch22/dn_spread_std.h"
#include "catch22/fc_localsimple.h"
#include "catch22/in_automutualinfostats.h"
#include "catch22/md_hrv.h"
#include "catch22/pd_periodicitywang.h"
#include "catch22/sb_binarystats.h"
#include "catch22/sb_motifthree.h"
#include "catch22/sb_transitionmatrix.h"
#include "catch22/sc_fluctanal.h"
#include "catch22/sp_summaries.h"

namespace tessaly {

// The last argument of each call is its relative cost (about microseconds at
// n = 1000), so that the plan starts the slow calls first.
void add_catch22(TableBuilder& b) {
  // Every catch22 call gets this input mode. Per the header, each call then z-scores its own input
  // when the evaluation normalises. The number just before it is the count of values the call
  // writes: 1 for each single call and 2 for the Welch call.
  constexpr Input kOwn = Input::OwnZscore;
  b.single("CO_f1ecac", make_call(&co_f1ecac, 1, kOwn, 8));
  b.single("CO_FirstMin_ac", make_call(&co_firstmin_ac, 1, kOwn, 6));
  b.single("CO_HistogramAMI_even_2_5", make_call(&co_histogramami_even, HistAmiParams{5, 2}, 1, kOwn, 2));
  b.single("CO_trev_1_num", make_call(&co_trev_1_num, 1, kOwn, 1));
  b.single("MD_hrv_classic_pnn40", make_call(&md_hrv_classic_pnn40, 1, kOwn, 1));
  b.single("SB_BinaryStats_mean_longstretch1",
           make_call(&sb_binarystats, BinaryStatsParams{BinaryStat::MeanLongstretch1}, 1, kOwn, 1));
  b.single("SB_TransitionMatrix_3ac_sumdiagcov", make_call(&sb_transitionmatrix_3ac_sumdiagcov, 1, kOwn, 6));
  b.single("PD_PeriodicityWang_th0_01", make_call(&pd_periodicitywang_th0_01, 1, kOwn, 9));
  b.single("CO_Embed2_Dist_tau_d_expfit_meandiff", make_call(&co_embed2_dist_tau_d_expfit_meandiff, 1, kOwn, 7));
  b.single("IN_AutoMutualInfoStats_40_gaussian_fmmi", make_call(&in_automutualinfostats_40_gaussian_fmmi, 1, kOwn, 34));
  b.single("FC_LocalSimple_mean1_tauresrat",
           make_call(&fc_localsimple, LocalSimpleParams{LocalSimple::Mean1TauResRat}, 1, kOwn, 11));
  b.single("DN_OutlierInclude_p_001_mdrmd",
           make_call(&dn_outlierinclude, OutlierParams{OutlierSign::Positive}, 1, kOwn, 5));
  b.single("DN_OutlierInclude_n_001_mdrmd",
           make_call(&dn_outlierinclude, OutlierParams{OutlierSign::Negative}, 1, kOwn, 5));
  // The Welch call is added once and both of its values are named separately. Output 0 is
  // registered here and output 1 further down, so each takes its own slot in the aggregate order.
  const auto welch = b.add(make_call(&sp_summaries_welch_rect, 2, kOwn, 5));
  b.output("SP_Summaries_welch_rect_area_5_1", welch, 0);
  b.single("SB_BinaryStats_diff_longstretch0",
           make_call(&sb_binarystats, BinaryStatsParams{BinaryStat::DiffLongstretch0}, 1, kOwn, 1));
  b.single("SB_MotifThree_quantile_hh", make_call(&sb_motifthree_quantile_hh, 1, kOwn, 6));
  b.single("SC_FluctAnal_2_rsrangefit_50_1_logi_prop_r1",
           make_call(&sc_fluctanal, FluctAnalParams{1, FluctMethod::RsRangeFit}, 1, kOwn, 25));
  b.single("SC_FluctAnal_2_dfa_50_1_2_logi_prop_r1",
           make_call(&sc_fluctanal, FluctAnalParams{2, FluctMethod::Dfa}, 1, kOwn, 14));
  // This reads the second value of the same Welch call as the area above, so the call is evaluated
  // once for both outputs.
  b.output("SP_Summaries_welch_rect_centroid", welch, 1);
  b.single("FC_LocalSimple_mean3_stderr",
           make_call(&fc_localsimple, LocalSimpleParams{LocalSimple::Mean3StdErr}, 1, kOwn, 1));
}

// AsGiven hands the raw series to dn_spread_std, so normalisation never alters its spread.
void add_dn_spread_std(TableBuilder& b) { b.single("DN_Spread_Std", make_call(&dn_spread_std, 1, Input::AsGiven, 1)); }

const Table& catch22_table() {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Table& table = *new Table([] {
    // The order of these calls matters: DN_Spread_Std must be added after the catch22 outputs so
    // that it is the last output.
    TableBuilder b;
    add_catch22(b);
    add_dn_spread_std(b);
    // The builder is moved into build, so it cannot be reused after this line.
    return std::move(b).build();
  }());
  return table;
}

const Plan& catch22_plan(bool catch24) {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Plan& catch22 = *new Plan([] {
    // The table has 21 outputs, so this allocates 20 indices that the iota call fills with 0 to
    // 19. That excludes only DN_Spread_Std, the last output.
    std::vector<std::uint32_t> first20(catch22_table().outputs.size() - 1);
    std::iota(first20.begin(), first20.end(), 0u);
    return Plan(catch22_table(), Normalization::PerFeature, std::move(first20));
  }());
  // Given no index list, this plan covers every table output, which is the 21 of catch24.
  static const Plan& catch24_plan = *new Plan(catch22_table(), Normalization::PerFeature);
  // Both plans are built on the first call to this function, whichever flag that call passes.
  return catch24 ? catch24_plan : catch22;
}

}  // namespace tessaly
