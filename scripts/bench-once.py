#!/usr/bin/env python3
"""Runs every benchmark of a qorn_benchmarks executable once (QORN_BENCH_ONCE, bench/bench_runs.h).

CI runs the test build's benchmarks so, under the sanitizers, at their real sizes, so that the
benchmark code and the tuned paths it drives keep working. No time is compared with anything; a
benchmark fails when its process fails (a sanitizer report, a crash) or when it reports an error
(SkipWithError: a wrong result it checks, a failed load). An error that starts with "skipped: "
is a benchmark that cannot run here (no display): it is printed, not failed.

    python3 scripts/bench-once.py <qorn_benchmarks> [<shard> <shards>]

The benchmark families (BM_Name, whatever their arguments) are dealt round to the shards in
turn; CTest runs the shards side by side (bench/CMakeLists.txt).
"""

import json
import os
import subprocess
import sys
import tempfile


def main(argv):
    if len(argv) not in (2, 4):
        print(__doc__)
        return 2
    binary = argv[1]
    shard, shards = (int(argv[2]), int(argv[3])) if len(argv) == 4 else (0, 1)
    env = dict(os.environ, QORN_BENCH_ONCE="1")
    listed = subprocess.run([binary, "--benchmark_list_tests=true"], env=env, check=True,
                            capture_output=True, text=True).stdout.split()
    families = sorted({name.split("/", 1)[0] for name in listed})
    mine = families[shard::shards]
    if not mine:
        print("bench-once: no benchmark in shard %d of %d" % (shard, shards))
        return 0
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
    print("bench-once: %d benchmarks of %d families ran once (shard %d of %d)" %
          (len(expected), len(mine), shard, shards))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
