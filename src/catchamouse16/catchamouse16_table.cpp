/*
 * Registers every catchaMouse16 feature with a TableBuilder under its feature name. Each entry is
 * a call on the series' own z-score, with its parameters, output count and relative cost. The
 * translate-shape call gives two outputs, so it is added once and each output index is named
 * separately. catchamouse16_table builds this table once, on first use, and keeps it for the life
 * of the process.
 */
#include "catchamouse16/catchamouse16_table.h"

#include <string>

#include "catch22/co_histogramami.h"
#include "catchamouse16/co_addnoise.h"
#include "catchamouse16/co_nonlinearautocorr.h"
#include "catchamouse16/co_translateshape.h"
#include "catchamouse16/dn_removepoints.h"
#include "catchamouse16/fc_looplocalsimple.h"
#include "catchamouse16/in_automutualinfostats_diff.h"
#include "catchamouse16/ph_walker.h"
#include "catchamouse16/sc_fluctanal.h"
#include "catchamouse16/st_localextrema.h"
#include "catchamouse16/sy_driftingmean.h"
#include "catchamouse16/sy_slidingwindow.h"

namespace tessaly {
namespace {

// "SY_SlidingWindow_Std_Std_5_2": the statistics, then the segment count and step.
std::string sliding_window_name(const SlidingWindowParams& p) {
  // Only Std is told apart; any other window statistic takes the Mean prefix. The across-window
  // statistic is not read, since both prefixes end in Std. For {Std, Std, 5, 2} the name is
  // SY_SlidingWindow_Std_Std_5_2.
  const char* stat = p.window_stat == WindowStat::Std ? "SY_SlidingWindow_Std_Std_" : "SY_SlidingWindow_Mean_Std_";
  return stat + std::to_string(p.num_seg) + "_" + std::to_string(p.inc_move);
}

}  // namespace

// The last argument of each call is its relative cost (about microseconds at
// n = 1000), so that the plan starts the slow calls first.
void add_catchamouse16(TableBuilder& b) {
  constexpr Input kOwn = Input::OwnZscore;
  b.single("SY_DriftingMean50_min", make_call(&sy_driftingmean50_min, 1, kOwn, 1));
  // Two entries that differ only in the per-window statistic: SY_SlidingWindow_Std_Std_5_2 and
  // SY_SlidingWindow_Mean_Std_5_2.
  for (const WindowStat stat : {WindowStat::Std, WindowStat::Mean}) {
    const SlidingWindowParams p{stat, AcrossStat::Std, 5, 2};
    b.single(sliding_window_name(p), make_call(&sy_slidingwindow, p, 1, kOwn, 2));
  }
  b.single("ST_LocalExtrema_n100_diffmaxabsmin", make_call(&st_localextrema_n100_diffmaxabsmin, 1, kOwn, 1));
  b.single("PH_Walker_momentum_5_w_momentumzcross",
           make_call(&ph_walker, WalkerParams{Walker::Momentum5ZeroCrossings}, 1, kOwn, 1));
  b.single("PH_Walker_biasprop_05_01_sw_meanabsdiff",
           make_call(&ph_walker, WalkerParams{Walker::BiasProp0501MeanAbsDiff}, 1, kOwn, 1));
  b.single("IN_AutoMutualInfoStats_diff_20_gaussian_ami8",
           make_call(&in_automutualinfostats_diff_20_gaussian_ami8, 1, kOwn, 2));
  b.single("FC_LoopLocalSimple_mean_stderr_chn", make_call(&fc_looplocalsimple_mean_stderr_chn, 1, kOwn, 7));
  // This call yields two values, so it is added once and its slots 0 and 1 each get their own name
  // below.
  const auto shape = b.add(make_call(&co_translateshape_circle_35_pts, 2, kOwn, 2));
  b.output("CO_TranslateShape_Circle_35_Pts_StatAv4_M", shape, 0);
  b.output("CO_TranslateShape_Circle_35_Pts_Std", shape, 1);
  b.single("CO_HistogramAMI_Even_10_1", make_call(&co_histogramami_even, HistAmiParams{10, 1}, 1, kOwn, 2));
  b.single("CO_HistogramAMI_Even_10_3", make_call(&co_histogramami_even, HistAmiParams{10, 3}, 1, kOwn, 2));
  b.single("CO_HistogramAMI_Even_2_3", make_call(&co_histogramami_even, HistAmiParams{2, 3}, 1, kOwn, 2));
  b.single("AC_NL_035", make_call(&co_nonlinearautocorr, NonlinearLags{0, 3, 5}, 1, kOwn, 1));
  b.single("AC_NL_036", make_call(&co_nonlinearautocorr, NonlinearLags{0, 3, 6}, 1, kOwn, 1));
  b.single("AC_NL_112", make_call(&co_nonlinearautocorr, NonlinearLags{1, 1, 2}, 1, kOwn, 1));
  b.single("DN_RemovePoints_AbsClose_05_AC2Rat", make_call(&dn_removepoints_absclose_05_ac2rat, 1, kOwn, 13));
  b.single("SC_FluctAnal_2_DFA_50_2_Logi_R2_SE2", make_call(&sc_fluctanal_2_dfa_50_2_logi_r2_se2, 1, kOwn, 24));
  b.single("CO_AddNoise_1_Even_10_AMI_At_10", make_call(&co_addnoise_1_even_10_ami_at_10, 1, kOwn, 3));
}

const Table& catchamouse16_table() {
  // Never destroyed: work still running on another thread at exit may read it.
  static const Table& table = *new Table([] {
    TableBuilder b;
    add_catchamouse16(b);
    return std::move(b).build();
  }());
  return table;
}

}  // namespace tessaly
