"""Every value of every function and aggregate, bit for bit against the stored golden
values (tools/golden.py writes them; see there for regenerating selected functions)."""
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import golden  # noqa: E402

STORED = golden.read()


@pytest.mark.parametrize("name", golden.functions())
def test_values_are_unchanged(name):
    assert name in STORED, f"no golden values for {name}: run tools/golden.py --update {name}"
    expected = golden.expand(name, STORED[name])
    got = golden.expand(name, golden.generate(name))
    assert list(got) == list(expected), "the variants differ from the stored ones"
    changed = [(key, s) for key, row in got.items() for s in row if row[s] != expected[key][s]]
    assert not changed, "{} cases changed, first {} on {}:\n  stored {}\n  now    {}".format(
        len(changed), *changed[0], expected[changed[0][0]][changed[0][1]][:300], got[changed[0][0]][changed[0][1]][:300])
