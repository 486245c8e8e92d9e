"""Every code block of the README runs: the Python ones in this interpreter, the
command lines against the installed console script (or, from a development build,
python -m tessaly_batch under the same name)."""
import os
import pathlib
import re
import subprocess
import sys
import warnings

import pytest

from conftest import DATA, module_path

README = DATA.parent / "README.md"

# Blocks that are not run, and why.
EXEMPT = {
    "bash tools/demo.sh": "the set-up itself (installs Debian packages, builds, installs)",
    "bash tools/test.sh": "runs every test, this one included",
    "PYTHONPATH=build/src/module python3 tools/libm_kernels.py": "a measurement against a development build",
}
EXEMPT_LANGUAGES = {"cpp": "a row of a feature table, shown in context; the table is compiled and tested"}
CLI = re.compile(r"^(tessaly|python -m tessaly_batch)\b")


def blocks():
    text = README.read_text()
    for m in re.finditer(r"^```(\w+)\n(.*?)^```", text, re.M | re.S):
        line = text.count("\n", 0, m.start()) + 2
        yield pytest.param(m.group(1), m.group(2), line, id=f"{m.group(1)}-line{line}")


def commands(code):
    """The commands of a shell block: continuation lines joined, comments dropped."""
    joined = code.replace("\\\n", " ")
    return [c.split("  #")[0].strip() for c in joined.splitlines() if c.strip() and not c.startswith("#")]


@pytest.fixture
def workdir(tmp_path, monkeypatch):
    """A directory with the bundled data, where the blocks run and write."""
    (tmp_path / "data").symlink_to(DATA)
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("PYTHONPATH", module_path())  # for processes the blocks start (Dask workers)
    return tmp_path


def command_path(tmp_path):
    """A PATH on which tessaly and python are this installation's."""
    here = pathlib.Path(sys.executable).parent
    if (here / "tessaly").exists() and (here / "python").exists():
        return f"{here}{os.pathsep}{os.environ['PATH']}"
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    (bin_dir / "python").symlink_to(sys.executable)
    (bin_dir / "tessaly").write_text(f'#!/bin/sh\nexec "{sys.executable}" -m tessaly_batch "$@"\n')
    (bin_dir / "tessaly").chmod(0o755)
    return f"{bin_dir}{os.pathsep}{os.environ['PATH']}"


@pytest.mark.parametrize("language, code, line", list(blocks()))
def test_readme_block(workdir, language, code, line):
    if language in EXEMPT_LANGUAGES:
        pytest.skip(EXEMPT_LANGUAGES[language])
    if language == "python":
        with warnings.catch_warnings():
            warnings.simplefilter("default")  # the libraries' own notices are not failures of the text
            exec(compile(code, f"{README}:{line}", "exec"), {"__name__": "__readme__"})
        return
    assert language == "sh", f"README.md line {line}: a {language} block that no test runs"
    if code.strip() in EXEMPT:
        pytest.skip(EXEMPT[code.strip()])
    unrun = [c for c in commands(code) if not CLI.match(c)]
    assert not unrun, f"README.md line {line}: commands that are neither run nor exempt: {unrun}"
    env = dict(os.environ, PATH=command_path(workdir))
    result = subprocess.run(["bash", "-euo", "pipefail", "-c", code], capture_output=True, text=True, env=env)
    assert result.returncode == 0, result.stderr
    assert "Traceback" not in result.stderr


def test_every_block_is_seen():
    """The block pattern finds every fence, so none escapes the test above."""
    assert len(list(blocks())) * 2 == README.read_text().count("\n```")
