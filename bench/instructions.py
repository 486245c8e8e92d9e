"""Instructions per call of every tessaly function, counted by callgrind.

Wall time on a shared machine is noise; instruction counts are not. Each function
is called once to warm up (pool creation, plans built on first use) and then
`--calls` times; the count of a call is the difference between the two runs,
divided by the number of extra calls, so start-up and first-use costs drop out.
Only instructions inside the module's entry points are counted (conversion of the
arguments and of the result included). The pool has one thread.

    python3 bench/instructions.py --filter 'catch22|tsfeatures' --lengths 1000
    python3 bench/instructions.py --save before.json
    python3 bench/instructions.py --baseline before.json
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bench  # noqa: E402  (the series, the arguments, the catalogue and the table are bench.py's)
import tessaly  # noqa: E402

# The series is the one bench.py times.
CHILD = r"""
import sys
sys.path.insert(0, {here!r})
import bench, tessaly
names = {names!r}
lengths = {lengths!r}
calls = {calls}
for name in names:
    fn = getattr(tessaly, name)
    kwargs = bench.EXTRA_ARGS.get(name, {{}})
    for n in lengths:
        y = bench.series(n)
        for _ in range(calls):
            fn(y, **kwargs)
"""


def entry_index():
    """Function name -> index of its entry point (classes count as entries)."""
    return {name: i for i, name in enumerate(tessaly.__all__)}


def run(names, n, calls):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        script = CHILD.format(here=HERE, names=names, lengths=[n], calls=calls)
        env = dict(os.environ, TESSALY_NUM_THREADS="1")
        subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--toggle-collect=*entry_point*",
             sys.executable, "-c", script],
            env=env, check=True, capture_output=True)
        annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                                   check=True, capture_output=True, text=True).stdout
    costs = {}
    for line in annotated.splitlines():
        m = re.match(r"\s*([\d,]+) \([^)]*\)\s+.*entry_point<(\d+)ul?>", line)
        if m:
            costs[int(m.group(2))] = costs.get(int(m.group(2)), 0) + int(m.group(1).replace(",", ""))
    return costs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--filter", default="")
    parser.add_argument("--lengths", default="1000")
    parser.add_argument("--calls", type=int, default=3, help="calls counted after the warm-up call")
    parser.add_argument("--baseline")
    parser.add_argument("--save")
    args = parser.parse_args()

    index = entry_index()
    names = [n for n, _ in bench.functions(args.filter)]
    results = {}
    for n in (int(v) for v in args.lengths.split(",")):
        chosen = [m for m in names if "cumulative" not in m or n <= 1000]
        calls = 1 if n > 1000 else args.calls
        one = run(chosen, n, 1)
        more = run(chosen, n, 1 + calls)
        for name in chosen:
            i = index[name]
            results[f"{name} n={n}"] = (more.get(i, 0) - one.get(i, 0)) / calls

    bench.report(results, bench.load(args.baseline), "instr/call", 14, ",.0f", ".3f")
    if args.save:
        with open(args.save, "w") as f:
            json.dump(results, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
