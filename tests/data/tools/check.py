#!/usr/bin/env python3
"""Checks that every oracle data file under tests/data is what the script named on its provenance
line computes: runs each Python script here with --check, and builds and runs geodesics.cpp
(against the installed PROJ) for the two geodesic files. Exits 1 when a file differs.

    python3 tests/data/tools/check.py [--cxx COMPILER]
"""
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

from oracletext import ROOT, same_text

HERE = os.path.dirname(os.path.abspath(__file__))
HELPERS = {"oracletext.py", "check.py"}


def named_scripts():
    """The data files under tests/data whose provenance line names a script here, by script."""
    by_script = {}
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "data", "**", "*.txt"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            head = "".join(line for line in f if line.startswith("#"))
        m = re.search(r"Computed by tests/data/tools/(\w+\.(?:py|cpp))", head)
        if m:
            by_script.setdefault(m.group(1), []).append(os.path.relpath(path, ROOT))
    return by_script


def geodesics(cxx, failures):
    with tempfile.TemporaryDirectory() as tmp:
        program = os.path.join(tmp, "geodesics")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "proj"], capture_output=True, text=True)
        command = [cxx, "-std=c++17", "-O2", os.path.join(HERE, "geodesics.cpp"), "-o", program]
        command += shlex.split(flags.stdout) if flags.returncode == 0 else ["-lproj"]
        built = subprocess.run(command, capture_output=True, text=True)
        if built.returncode != 0:
            failures.append("geodesics.cpp does not build:\n" + built.stderr)
            return
        for which, relative in (("demo", "tests/data/map/geod_demo_krass.txt"),
                                ("far", "tests/data/map/geod_far_krass.txt")):
            out = subprocess.run([program, which], capture_output=True, text=True, check=True).stdout
            with open(os.path.join(ROOT, relative), encoding="utf-8") as f:
                if not same_text(f.read(), out):
                    failures.append("%s differs from what geodesics %s computes" % (relative, which))


def main():
    cxx = sys.argv[sys.argv.index("--cxx") + 1] if "--cxx" in sys.argv else os.environ.get("CXX", "c++")
    failures = []
    scripts = sorted(os.path.basename(p) for p in glob.glob(os.path.join(HERE, "*.py")))
    named = named_scripts()
    for script in scripts:
        if script in HELPERS:
            continue
        if script not in named:
            failures.append("%s: no data file names it" % script)
        result = subprocess.run([sys.executable, os.path.join(HERE, script), "--check"], capture_output=True,
                                text=True)
        if result.returncode != 0:
            failures.append(result.stdout + result.stderr)
    for script in named:
        if not os.path.exists(os.path.join(HERE, script)):
            failures.append("%s names %s, which is not in tests/data/tools" % (", ".join(named[script]), script))
    geodesics(cxx, failures)
    # Every data file names its script.
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "data", "**", "*.txt"), recursive=True)):
        relative = os.path.relpath(path, ROOT)
        if not any(relative in files for files in named.values()):
            failures.append("%s: no provenance line names the script that computed it" % relative)
    for f in failures:
        print(f)
    print("%d scripts, %d data files: %s" % (len(scripts) - len(HELPERS) + 1, sum(len(v) for v in named.values()),
                                            "FAILED" if failures else "all computed as stored"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
