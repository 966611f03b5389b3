"""Prints the medians of Google Benchmark JSON files against the targets table."""
import json
import re
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def main():
    targets = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            pattern, target_ms, what = line.split("\t")
            targets.append((re.compile(pattern), float(target_ms), what))

    rows = []
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("aggregate_name") != "median":
                continue
            name = b["run_name"]
            ms = b["real_time"] * UNITS[b.get("time_unit", "ns")]
            target = next(((t, w) for p, t, w in targets if p.search(name)), (None, ""))
            rows.append((name, ms, target[0], target[1]))

    print("| benchmark | median | target | |")
    print("|---|---:|---:|---|")
    failed = 0
    for name, ms, target, what in rows:
        verdict = "" if target is None else ("ok" if ms <= target else "OVER")
        failed += verdict == "OVER"
        shown = "%.3f ms" % ms if ms < 10 else "%.1f ms" % ms
        print("| %s | %s | %s | %s |" % (name, shown, "" if target is None else "%g ms" % target, verdict))
    return 0


sys.exit(main())
