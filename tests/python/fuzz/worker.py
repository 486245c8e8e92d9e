"""Runs generated calls and judges each outcome. Started by runner.py.

Reads one JSON batch of cases per line on standard input and writes one JSON
verdict per case to the file descriptor named by its argument, flushed at once,
so that the runner knows which case was running if this process dies.

A call may return a value of the right type, or raise TypeError, ValueError,
OverflowError or MemoryError, or pass on an error that one of its arguments
raised. An interrupt (or MemoryError) raised by an argument must reach the
caller. Anything else fails: another exception type (SystemError, the module's
internal failure), a value of the wrong type, a complex value taken as real.
"""
import gc
import importlib
import json
import os
import resource
import signal
import sys
import warnings

import numpy as np

from fuzz import objects

ACCEPTED = (TypeError, ValueError, OverflowError, MemoryError)


def describe(err):
    return f"{type(err).__module__}.{type(err).__qualname__}: {err}"


def check_tessaly_result(result):
    """None when result has a shape tessaly returns, else what is wrong with it."""
    if type(result) is float:
        return None
    if type(result) is dict:
        if all(type(k) is str and type(v) is float for k, v in result.items()):
            return None
        return "a dict holding something other than str keys and float values"
    if hasattr(result, "feature_names"):
        names, rows = result.feature_names, result.values
        if all(type(n) is str for n in names) and all(
                type(r) is list and len(r) == len(names) and all(type(v) is float for v in r) for r in rows):
            return None
        return "a cumulative table whose rows do not match its columns"
    if hasattr(result, "names"):
        names, values = result.names, result.values
        if (len(names) == len(values) and all(type(n) is str for n in names)
                and all(type(v) is float for v in values)):
            return None
        return "a result whose names and values do not match"
    return f"a {type(result).__name__}"


class Judge:
    def __init__(self):
        self.namespace = {}
        exec("import numpy as np\nfrom fuzz.objects import *", self.namespace)
        self.result_types = {}  # target -> the type of its first result

    def module(self, target):
        name = target.split(".")[0]
        if "." in target and name.isidentifier() and name not in self.namespace:
            self.namespace[name] = importlib.import_module(name)

    def __call__(self, case):
        try:
            self.module(case["target"])
            fn = eval(case["target"], self.namespace)
            args = eval(case["args"], self.namespace)
            kwargs = eval(case["kwargs"], self.namespace)
        except Exception as err:
            return f"the case itself could not be built: {describe(err)}"
        objects.raised.clear()
        error = None
        with warnings.catch_warnings():
            # Warnings that arguments raise about themselves (a masked element, a
            # __float__ returning a float subclass) are theirs; a complex value
            # quietly losing its imaginary part is the module's.
            warnings.simplefilter("ignore")
            warnings.filterwarnings("error", category=np.ComplexWarning)
            try:
                result = fn(*args, **kwargs)
            except BaseException as err:  # noqa: B036 -- interrupts raised by arguments are judged below
                error = err
        must = [e for e in objects.raised if isinstance(e, objects.MUST_PROPAGATE)]
        if must and not any(error is e for e in must):
            outcome = "returned a value" if error is None else f"raised {describe(error)}"
            return f"{type(must[0]).__name__} raised by an argument was lost: the call {outcome}"
        if error is None:
            return self.check_result(case["target"], result)
        if any(error is e for e in objects.raised) or isinstance(error, ACCEPTED):
            return None
        if type(error).__name__ in case["also_ok"]:
            return None
        return f"raised {describe(error)}"

    def check_result(self, target, result):
        if target.startswith("tessaly."):
            wrong = check_tessaly_result(result)
            if wrong:
                return f"returned {wrong}"
            first = self.result_types.setdefault(target, type(result))
            if type(result) is not first:
                return f"returned a {type(result).__name__} after a {first.__name__}"
        return None


def limit_memory():
    """Keep a runaway allocation from taking the machine down (the sanitizers need
    their large reservations, so they go without)."""
    if os.environ.get("TESSALY_SANITIZED") == "1" or "asan" in os.environ.get("LD_PRELOAD", ""):
        return
    limit = int(float(os.environ.get("TESSALY_FUZZ_MEMORY_GB", 4)) * 2**30)
    _, hard = resource.getrlimit(resource.RLIMIT_AS)
    resource.setrlimit(resource.RLIMIT_AS, (limit if hard == resource.RLIM_INFINITY else min(limit, hard), hard))


def main():
    signal.signal(signal.SIGINT, signal.SIG_IGN)  # interrupts come from the cases only
    limit_memory()
    out = os.fdopen(int(sys.argv[1]), "w", buffering=1)
    judge = Judge()
    done = 0
    for line in sys.stdin:
        for case in json.loads(line):
            verdict = judge(case)
            out.write(json.dumps(verdict) + "\n")
            done += 1
            if done % 500 == 0:
                gc.collect()  # a broken reference count shows up sooner
    out.close()


if __name__ == "__main__":
    main()
