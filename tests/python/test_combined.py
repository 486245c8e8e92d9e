"""The hctsa aggregate and the combined list: names in order, every entry equal to
its feature computed alone, repeated names, the cumulative table."""
import numpy as np
import pytest

import tessaly
from conftest import DEGENERATE, same_float
from test_aggregates import CATCH22_FUNCTIONS, CATCH22_NAMES, TSFEATURES_NAMES
from test_contract import zscore

# The catchaMouse16 entries in list order, each with its single-feature function.
CATCHAMOUSE16 = [
    ("SY_DriftingMean50_min", tessaly.sy_driftingmean50_min_f),
    ("SY_SlidingWindow_Std_Std_5_2", lambda y, normalize: tessaly.sy_slidingwindow_f(y, "std", "std", 5, 2, normalize)),
    ("SY_SlidingWindow_Mean_Std_5_2",
     lambda y, normalize: tessaly.sy_slidingwindow_f(y, "mean", "std", 5, 2, normalize)),
    ("ST_LocalExtrema_n100_diffmaxabsmin", tessaly.st_localextrema_n100_diffmaxabsmin_f),
    ("PH_Walker_momentum_5_w_momentumzcross", tessaly.ph_walker_momentum_5_w_momentumzcross_f),
    ("PH_Walker_biasprop_05_01_sw_meanabsdiff", tessaly.ph_walker_biasprop_05_01_sw_meanabsdiff_f),
    ("IN_AutoMutualInfoStats_diff_20_gaussian_ami8", tessaly.in_automutualinfostats_diff_20_gaussian_ami8_f),
    ("FC_LoopLocalSimple_mean_stderr_chn", tessaly.fc_looplocalsimple_mean_stderr_chn_f),
    ("CO_TranslateShape_Circle_35_Pts_StatAv4_M", tessaly.co_translateshape_circle_35_pts_statav4_m_f),
    ("CO_TranslateShape_Circle_35_Pts_Std", tessaly.co_translateshape_circle_35_pts_std_f),
    ("CO_HistogramAMI_Even_10_1", tessaly.co_histogram_ami_even_10_1_f),
    ("CO_HistogramAMI_Even_10_3", tessaly.co_histogram_ami_even_10_3_f),
    ("CO_HistogramAMI_Even_2_3", tessaly.co_histogram_ami_even_2_3_f),
    ("AC_NL_035", tessaly.ac_nl_035_f),
    ("AC_NL_036", tessaly.ac_nl_036_f),
    ("AC_NL_112", tessaly.ac_nl_112_f),
    ("DN_RemovePoints_AbsClose_05_AC2Rat", tessaly.dn_removepoints_absclose_05_ac2rat_f),
    ("SC_FluctAnal_2_DFA_50_2_Logi_R2_SE2", tessaly.sc_fluctanal_2_dfa_50_2_logi_r2_se2_f),
    ("CO_AddNoise_1_Even_10_AMI_At_10", tessaly.co_addnoise_1_even_10_ami_at_10_f),
]
CATCHAMOUSE16_NAMES = [name for name, _ in CATCHAMOUSE16]
TSFEATURES_COMBINED = [n for n in TSFEATURES_NAMES if n != "seas_pacf"]
HCTSA_NAMES = tessaly.compute_hctsa_parallel_f([1.0, 2.0], False).names
FMMI = "IN_AutoMutualInfoStats_40_gaussian_fmmi"
AMI8 = "IN_AutoMutualInfoStats_diff_20_gaussian_ami8"


def combined_names(hctsa=False, catch24=False, catchamouse16=True, seasonal=False):
    return ((HCTSA_NAMES if hctsa else []) + CATCH22_NAMES + (["DN_Spread_Std"] if catch24 else [])
            + (CATCHAMOUSE16_NAMES if catchamouse16 else []) + TSFEATURES_COMBINED + (["seas_pacf"] if seasonal else []))


def walk(n, seed):
    return list(np.cumsum(np.random.default_rng(seed).standard_normal(n)))


def same_lists(xs, ys):
    return len(xs) == len(ys) and all(same_float(x, y) for x, y in zip(xs, ys))


# ---- compute_hctsa_parallel_f ---------------------------------------------------------

def test_hctsa_aggregate():
    y = walk(120, 1)
    result = tessaly.compute_hctsa_parallel_f(y, True)
    assert len(result.names) == len(result.values) == 512 == len(set(result.names))
    assert result.names[:3] == ["mean", "harmonic_mean", "median"] and result.names[-1] == HCTSA_NAMES[-1]
    # normalize z-scores the whole series once; the entries measure it as it is.
    assert same_lists(result.values, tessaly.compute_hctsa_parallel_f(zscore(y), False).values)
    assert tessaly.compute_hctsa_parallel_f(y, normalize=np.True_).values == result.values
    cls = type(result)
    assert cls.__name__ == "HCTSAResult" and cls is type(tessaly.compute_hctsa_parallel_f([], False))
    assert not hasattr(tessaly, "HCTSAResult") and "HCTSAResult" not in tessaly.__all__
    with pytest.raises(TypeError, match="^cannot create 'HCTSAResult' instances$"):
        cls()


@pytest.mark.parametrize("call", [
    lambda: tessaly.compute_hctsa_parallel_f([1.0, 2.0], None),
    lambda: tessaly.compute_hctsa_parallel_f([1.0, 2.0], 1),
    lambda: tessaly.compute_hctsa_parallel_f([1.0, 2.0], normalize="yes"),
], ids=["None", "int", "str"])
def test_hctsa_normalize_must_be_a_boolean(call):
    with pytest.raises(TypeError, match="^argument 'normalize': "):
        call()


def test_hctsa_normalize_is_required():
    with pytest.raises(TypeError, match=r"missing 1 required positional argument: 'normalize'"):
        tessaly.compute_hctsa_parallel_f([1.0, 2.0])


# ---- combined_all_f: names --------------------------------------------------------------

@pytest.mark.parametrize("kwargs, size", [
    ({}, 52),
    (dict(normalize=None, catch24=None, catchamouse16=None, hctsa=None, freq=None), 52),
    (dict(catch24=True), 53),
    (dict(catchamouse16=False), 33),
    (dict(freq=1), 52),
    (dict(freq=4), 53),
    (dict(hctsa=True), 564),
    (dict(hctsa=True, catch24=True, catchamouse16=True, freq=2), 566),
    (dict(hctsa=True, catch24=True, catchamouse16=False, freq=12, normalize=False), 547),
], ids=str)
def test_combined_names_in_order(kwargs, size):
    result = tessaly.combined_all_f(walk(40, 2), **kwargs)
    assert isinstance(result, tessaly.CombinedResult)
    expected = combined_names(hctsa=kwargs.get("hctsa") is True, catch24=kwargs.get("catch24") is True,
                              catchamouse16=kwargs.get("catchamouse16") is not False,
                              seasonal=(kwargs.get("freq") or 0) >= 2)
    assert len(expected) == size
    assert result.names == expected and len(result.values) == size


def test_combined_option_errors():
    with pytest.raises(ValueError, match="^freq must be at least 1$"):
        tessaly.combined_all_f([1.0, 2.0], freq=0)
    with pytest.raises(TypeError, match="^argument 'hctsa': "):
        tessaly.combined_all_f([1.0, 2.0], hctsa=1)
    with pytest.raises(TypeError, match="^argument 'lags': "):
        tessaly.extract_combined_features_cumulative_f([1.0, 2.0], lags=None)
    with pytest.raises(TypeError, match="^cannot create 'CombinedResult' instances$"):
        tessaly.CombinedResult()


# ---- combined_all_f: every entry equals its feature alone --------------------------------

def expected_combined(y, normalize, freq, lags, demean):
    """The combined list (hctsa, catch24, catchaMouse16) from the families computed
    alone: on the z-scored series when normalize is set, the catch22 and
    catchaMouse16 features z-scoring it once more."""
    z = zscore(y) if normalize else y
    out = list(zip(HCTSA_NAMES, tessaly.compute_hctsa_parallel_f(z, False).values))
    out += [(name, getattr(tessaly, CATCH22_FUNCTIONS[name])(z, normalize)) for name in CATCH22_NAMES]
    out.append(("DN_Spread_Std", tessaly.dn_spread_std_f(z)))
    out += [(name, f(z, normalize)) for name, f in CATCHAMOUSE16]
    ts = tessaly.tsfeatures_all_f(z, False, freq=freq, lags=lags, demean=demean)
    ts = dict(zip(ts.names, ts.values))
    out += [(name, ts[name]) for name in TSFEATURES_COMBINED]
    if freq is not None and freq >= 2:
        out.append(("seas_pacf", ts["seas_pacf"]))
    return out


SERIES = DEGENERATE + [("short", [0.3, -1.2, 2.5, 0.1, 0.9]), ("walk 14", walk(14, 3))]


@pytest.mark.parametrize("kind, y", SERIES, ids=[k for k, _ in SERIES])
@pytest.mark.parametrize("options", [dict(freq=4, lags=12, demean=True), dict(freq=None, lags=3, demean=False)],
                         ids=["freq 4", "no freq, lags 3"])
def test_every_combined_entry_equals_its_feature_alone(kind, y, options):
    for normalize in (True, False):
        result = tessaly.combined_all_f(y, normalize, catch24=True, hctsa=True, **options)
        expected = expected_combined(y, normalize, **options)
        assert result.names == [name for name, _ in expected]
        for name, got, (_, want) in zip(result.names, result.values, expected):
            assert same_float(got, want), (name, normalize, got, want)


def test_spread_std_of_the_normalised_series_is_one(sunspots):
    result = tessaly.combined_all_f(sunspots, catch24=True)
    assert result.values[result.names.index("DN_Spread_Std")] == pytest.approx(1.0, abs=1e-12)


# ---- repeated names ------------------------------------------------------------------------

@pytest.mark.parametrize("name, y, later", [
    (FMMI, walk(3, 4), tessaly.in_automutualinfostats_40_gaussian_fmmi_f),
    (AMI8, walk(14, 3), tessaly.in_automutualinfostats_diff_20_gaussian_ami8_f),
], ids=["fmmi", "ami8"])
def test_repeated_names_keep_their_own_computations(name, y, later):
    result = tessaly.combined_all_f(y, False, hctsa=True)
    first, second = [i for i, n in enumerate(result.names) if n == name]
    assert first < 512 <= second
    hctsa = tessaly.compute_hctsa_parallel_f(y, False)
    assert same_float(result.values[first], hctsa.values[hctsa.names.index(name)])
    assert same_float(result.values[second], later(y, False))
    assert not same_float(result.values[first], result.values[second])  # this series tells them apart
    assert tessaly.combined_all_f(y, hctsa=True, catchamouse16=False).names.count(AMI8) == 1
    assert tessaly.combined_all_f(y).names.count(name) == 1


# ---- the combined cumulative table ------------------------------------------------------------

def test_combined_cumulative_has_one_column_per_name_holding_the_later_value(sunspots):
    y = sunspots[:16]
    options = dict(hctsa=True, catch24=True, freq=4)
    table = tessaly.extract_combined_features_cumulative_f(y, **options)
    names = combined_names(hctsa=True, catch24=True, seasonal=True)
    assert table.feature_names == sorted(set(names) | {"VALUE"}, key=str.encode)
    assert len(table.feature_names) == 566 - 2 + 1
    assert len(table.values) == len(y)
    differed = set()
    for k, row in enumerate(table.values):
        got = dict(zip(table.feature_names, row))
        assert got["VALUE"] == y[k]
        whole = tessaly.combined_all_f(y[:k + 1], **options)
        assert whole.names == names
        for name in (FMMI, AMI8):
            first, second = [v for n, v in zip(whole.names, whole.values) if n == name]
            if not same_float(first, second):
                differed.add(name)
        expected = dict(zip(whole.names, whole.values))  # a later name replaces an earlier one
        assert all(same_float(got[n], v) for n, v in expected.items()), k
    assert differed == {FMMI, AMI8}  # the prefixes tell the two occurrences apart


def test_combined_cumulative_defaults():
    y = walk(12, 5)
    table = tessaly.extract_combined_features_cumulative_f(y)
    assert table.feature_names == sorted(combined_names() + ["VALUE"], key=str.encode)
    last = dict(zip(table.feature_names, table.values[-1]))
    whole = tessaly.combined_all_f(y)
    assert all(same_float(last[n], v) for n, v in zip(whole.names, whole.values))
    assert [row[table.feature_names.index("VALUE")] for row in table.values] == y
    clash = tessaly.extract_combined_features_cumulative_f(y, normalize=False, value_column_name="AC_NL_035")
    assert len(clash.feature_names) == 52
    column = clash.feature_names.index("AC_NL_035")
    assert all(same_float(row[column], tessaly.ac_nl_035_f(y[:k + 1], False)) for k, row in enumerate(clash.values))
    empty = tessaly.extract_combined_features_cumulative_f([], hctsa=True)
    assert empty.feature_names == [] and empty.values == []
