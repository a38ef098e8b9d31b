#!/usr/bin/env python3
"""Runs benchmarks of a qorn_benchmarks executable once (QORN_BENCH_ONCE, bench/bench_runs.h).

CI runs the test build's benchmarks so, under the sanitizers, at their real sizes, so that the
benchmark code and the tuned paths it drives keep working. No time is compared with anything; a
benchmark fails when its process fails (a sanitizer report, a crash), when it reports an error
(SkipWithError: a wrong result it checks, a failed load) or when one it registers does not run.
An error that starts with "skipped: " is a benchmark that cannot run here (no display, a peer
from the network): it is printed, not failed.

    python3 scripts/bench-once.py <qorn_benchmarks> [<bench/x_bench.cpp> ...]

With sources, only the benchmarks they register run (BENCHMARK(BM_Name...), whatever their
arguments), in one process; without, all of them. CTest runs groups of sources side by side
(bench/CMakeLists.txt).
"""

import json
import os
import re
import subprocess
import sys
import tempfile


def families_of(sources):
    families = []
    for source in sources:
        with open(source, encoding="utf-8", errors="replace") as f:
            found = re.findall(r"^BENCHMARK\((BM_\w+)\)", f.read(), re.MULTILINE)
        if not found:
            raise SystemExit("bench-once: %s registers no benchmark" % source)
        families.extend(found)
    return families


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        print(__doc__)
        return 2
    binary = argv[1]
    env = dict(os.environ, QORN_BENCH_ONCE="1")
    listed = subprocess.run([binary, "--benchmark_list_tests=true"], env=env, check=True,
                            capture_output=True, text=True).stdout.split()
    registered = sorted({name.split("/", 1)[0] for name in listed})
    mine = families_of(argv[2:]) if len(argv) > 2 else registered
    missing = [family for family in mine if family not in registered]
    if missing:
        print("bench-once FAILED: not registered in %s: %s" % (binary, ", ".join(missing)))
        return 1
    expected = [name for name in listed if name.split("/", 1)[0] in mine]
    with tempfile.TemporaryDirectory(prefix="bench-once-") as folder:
        report = os.path.join(folder, "report.json")
        command = [binary, "--benchmark_filter=^(%s)(/|$)" % "|".join(mine),
                   "--benchmark_min_time=0.000000001", "--benchmark_out=" + report,
                   "--benchmark_out_format=json"]
        sys.stdout.flush()
        status = subprocess.run(command, env=env).returncode
        runs = []
        if os.path.exists(report):
            with open(report, encoding="utf-8") as f:
                try:
                    runs = json.load(f).get("benchmarks", [])
                except ValueError:
                    runs = []
    failures = []
    if status != 0:
        failures.append("the benchmarks' process ended with status %d" % status)
    seen = set()
    for run in runs:
        name = run.get("run_name", run.get("name", "?"))
        seen.add(name)
        if not run.get("error_occurred"):
            continue
        message = run.get("error_message", "")
        if message.startswith("skipped: "):
            print("bench-once: %s %s" % (name, message))
        else:
            failures.append("%s: %s" % (name, message))
    for name in expected:
        if name not in seen:
            failures.append("%s did not run" % name)
    for failure in failures:
        print("bench-once FAILED: " + failure)
    if failures:
        return 1
    print("bench-once: %d benchmarks of %d families ran once" % (len(expected), len(mine)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
