// libFuzzer target over the core. The first bytes choose the options, the rest is
// read as float64 values in native byte order; every entry of the catch22 and
// tsfeatures lists and every catchaMouse16 feature is evaluated on that series,
// on this thread. A crash, a sanitizer report or an escaping exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "catchamouse16/catchamouse16.h"
#include "catchamouse16/gsl_setup.h"
#include "parallel/catch22/catch22_list.h"
#include "parallel/tsfeatures/tsfeatures_list.h"

namespace {

struct Options {
  bool normalize = false;
  tessaly::TSFeaturesOptions ts;
  std::uint64_t num_seg = 5;
  std::uint64_t inc_move = 2;
};

// Header: flags, freq, lags, num_seg, inc_move (one byte each).
constexpr std::size_t kHeader = 5;

Options options(const std::uint8_t* h) {
  Options o;
  o.normalize = (h[0] & 1) != 0;
  if ((h[0] & 2) != 0) o.ts.freq = h[1];
  o.ts.lags = h[2];
  o.ts.demean = (h[0] & 4) != 0;
  o.num_seg = h[3];
  o.inc_move = h[4];
  return o;
}

using Feature = double (*)(std::span<const double>, bool);

constexpr Feature kCatchaMouse16[] = {
    tessaly::sy_driftingmean50_min,
    tessaly::sy_slidingwindow_std_std_5_2,
    tessaly::sy_slidingwindow_mean_std_5_2,
    tessaly::st_localextrema_n100_diffmaxabsmin,
    tessaly::ph_walker_momentum_5_w_momentumzcross,
    tessaly::ph_walker_biasprop_05_01_sw_meanabsdiff,
    tessaly::in_automutualinfostats_diff_20_gaussian_ami8,
    tessaly::fc_looplocalsimple_mean_stderr_chn,
    tessaly::co_translateshape_circle_35_pts_statav4_m,
    tessaly::co_translateshape_circle_35_pts_std,
    tessaly::co_histogramami_even_10_1,
    tessaly::co_histogramami_even_10_3,
    tessaly::co_histogramami_even_2_3,
    tessaly::ac_nl_035,
    tessaly::ac_nl_036,
    tessaly::ac_nl_112,
    tessaly::dn_removepoints_absclose_05_ac2rat,
    tessaly::sc_fluctanal_2_dfa_50_2_logi_r2_se2,
    tessaly::co_addnoise_1_even_10_ami_at_10,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tessaly::init_gsl();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const Options o = options(data);
  std::vector<double> y((size - kHeader) / sizeof(double));
  if (!y.empty()) std::memcpy(y.data(), data + kHeader, y.size() * sizeof(double));

  volatile double sink = 0.0;  // keeps every value computed
  for (const auto& feature : tessaly::build_catch22_list(true)) sink = feature.compute(y, o.normalize);
  for (const auto& feature : tessaly::build_tsfeatures_list(o.ts)) sink = feature.compute(y, o.normalize);
  for (const Feature feature : kCatchaMouse16) sink = feature(y, o.normalize);
  for (const char* window : {"mean", "std"})
    sink = tessaly::sy_slidingwindow(y, window, "std", o.num_seg, o.inc_move, o.normalize);
  static_cast<void>(sink);
  return 0;
}
