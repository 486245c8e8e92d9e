#!/usr/bin/env bash
# Set up, build and install, then run the tessaly command over the bundled data: the
# catch22 features of 150 labelled series of five process kinds (a table and a heat
# map in which the kinds separate), and how the features of the two real series
# evolve as their values arrive. Writes into demo/ and prints where.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/setup.sh"
out="$root/demo"
mkdir -p "$out"
cd /tmp  # run the installed package, not anything in the source tree
tessaly="$root/.venv/bin/tessaly"

"$tessaly" extract "$root/data/labelled.csv" --long --id id --sort t --value value --label kind \
  --features catch22 -o "$out/labelled_features.csv" --plot "$out/labelled_features.png"
picked=CO_f1ecac,CO_FirstMin_ac,PD_PeriodicityWang_th0_01,SP_Summaries_welch_rect_centroid
picked+=,DN_OutlierInclude_p_001_mdrmd,SB_MotifThree_quantile_hh,FC_LocalSimple_mean3_stderr
picked+=,SC_FluctAnal_2_rsrangefit_50_1_logi_prop_r1
"$tessaly" cumulative "$root/data/sunspots_yearly.csv" --column SUNACTIVITY \
  -o "$out/sunspots_cumulative.csv" --plot "$out/sunspots_cumulative.png" --plot-features "$picked"
"$tessaly" cumulative "$root/data/nile_flow.csv" --column volume \
  -o "$out/nile_cumulative.csv" --plot "$out/nile_cumulative.png" --plot-features "$picked"

cat <<TEXT

Done. In $out:
  labelled_features.csv    catch22 features of 150 series (noise, walk, ar1, periodic, logistic)
  labelled_features.png    the features (robust z-scores) by series, grouped by kind
  sunspots_cumulative.csv  catch22 features of every prefix of the yearly sunspot numbers
  sunspots_cumulative.png  eight of them as the years arrive
  nile_cumulative.csv/png  the same for the Nile's yearly flow
TEXT
